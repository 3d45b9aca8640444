// A stored picture decoded where it is first drawn, in shown windows: a long decode shows a
// status window naming the picture, whose Cancel leaves the picture undecoded for the
// session and the design unchanged, and paints meanwhile neither nest nor decode again.
#include "tests/app/editor/CommandTestSupport.h"
#include "tests/app/support/WxTestSupport.h"

#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicImage.h"
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/KeptPicture.h"
#include "app/editor/dialogs/CDecodeStatus.h"
#include "app/editor/view/CView.h"
#include "app/paint/CPaintInfo.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace slx {
namespace {

using namespace testing_support;

/// A view that counts how deep its paints of the design nest.
class CountingView : public CView
{
public:
    CountingView(wxWindow* parent, const wxSize& size) : CView(parent, wxID_ANY, size) {}

    int painted = 0;
    int deepest = 0;

protected:
    void PaintContent(CPaintInfo& info) override
    {
        ++m_depth;
        ++painted;
        deepest = std::max(deepest, m_depth);
        CView::PaintContent(info);
        --m_depth;
    }

private:
    int m_depth = 0;
};

/// A shown frame with a view of `document`.
struct ShownView
{
    ShownView(CGraphicDocument* document, const wxPoint& at)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "design", at, wxSize(420, 340));
        view = new CountingView(frame, wxSize(400, 300));
        view->SetSize(0, 0, 400, 300);
        view->SetDocument(document);
        frame->Show();
    }
    ~ShownView() { frame->Destroy(); }
    ShownView(const ShownView&) = delete;
    ShownView& operator=(const ShownView&) = delete;

    wxFrame* frame = nullptr;
    CountingView* view = nullptr;
};

/// Handles events until `done` holds or `limit` has passed.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::milliseconds(testsupport::kPatience))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    return done();
}

class DrawnDecodeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetUnwatchedDecodeRunner([this](const wxString& name, const std::function<void()>& decode) {
            ++runs;
            return CDecodeStatus::RunDrawn(name, decode);
        });
    }
    void TearDown() override { SetUnwatchedDecodeRunner({}); }

    /// A design of one picture stored as the entry `entry` holding `bytes`, not decoded yet.
    tovu::P<CGraphicDocument> DesignOf(std::string bytes, const wxString& entry)
    {
        const auto kept = KeptPicture::Stored(std::make_shared<const std::string>(std::move(bytes)),
                                              entry, "'slow picture'");
        picture = kept;
        image = CGraphicImage::Create();
        image->SetSize(300, 200);
        image->SetCenter(150, 100);
        image->SetPicture(kept);
        tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
        document->AddElement(image);
        return document;
    }

    std::shared_ptr<const KeptPicture> picture;
    tovu::P<CGraphicImage> image;
    int runs = 0;
};

TEST_F(DrawnDecodeTest, CancelLeavesThePictureUndecodedAndTheDesignAsItWas)
{
    const std::string bytes = SlowPictureFiles()[0].second;
    const tovu::P<CGraphicDocument> design = DesignOf(bytes, "slow.bmp");
    const ttm::CRect bounds = image->GetBounds();
    DecodeCancel decodes;
    const ShownView first(design.get(), wxPoint(20, 20));
    std::unique_ptr<ShownView> second;
    // While the window is up a second window showing the picture is made and drawn, and the
    // first is asked to draw again.
    decodes.beforeCancel = [&] {
        second = std::make_unique<ShownView>(design.get(), wxPoint(460, 20));
        second->view->Update();
        first.view->Refresh();
        first.view->Update();
    };
    ASSERT_TRUE(PumpUntil([&] { return picture->IsUnreadable(); }));
    ASSERT_TRUE(PumpUntil([&] { return second && second->view->painted > 0; }));

    EXPECT_EQ(1, decodes.pressed);
    EXPECT_EQ("Reading the picture 'slow picture'", decodes.text);
    EXPECT_EQ("The picture 'slow picture' is not shown: reading it was cancelled.",
              picture->GetFailure());
    EXPECT_TRUE(image->HasUnreadablePicture());
    // Its bytes are kept as they came, and nothing of the design changed.
    EXPECT_EQ(bytes, *picture->GetBytes());
    EXPECT_EQ(1, design->GetCount());
    EXPECT_TRUE(bounds.equals(image->GetBounds(), 1e-9));
    // One decode, and no paint inside another.
    EXPECT_EQ(1, runs);
    EXPECT_EQ(1, first.view->deepest);
    EXPECT_EQ(1, second->view->deepest);

    // Drawn again, it is not decoded again.
    first.view->Refresh();
    first.view->Update();
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(1, runs);
    EXPECT_FALSE(image->GetBitmap().IsOk());
}

TEST_F(DrawnDecodeTest, AQuickDecodeShowsNoWindowAndThePicture)
{
    wxInitAllImageHandlers();
    const tovu::P<CGraphicDocument> design =
        DesignOf(EncodePicture(wxImage(40, 30), wxBITMAP_TYPE_PNG), "small.png");
    const ShownView shown(design.get(), wxPoint(20, 20));
    ASSERT_TRUE(PumpUntil([&] { return shown.view->painted > 0; }));
    EXPECT_EQ(1, runs);
    EXPECT_FALSE(picture->IsUnreadable());
    EXPECT_TRUE(image->GetBitmap().IsOk());
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_EQ(nullptr, dynamic_cast<CStatusFrame*>(window));
}

} // namespace
} // namespace slx
