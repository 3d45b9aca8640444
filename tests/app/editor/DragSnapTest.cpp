// Snap candidates and the snapping of points and moved rectangles.
#include "app/editor/drag/CDragInfos.h"
#include "app/editor/drag/DragInfoType.h"

#include "tests/app/editor/DragTestSupport.h"

#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicHotspot.h"

#include "framework/core/CErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::DragElement;
using testing_support::RectText;
using testing_support::Selected;

std::string Number(double value)
{
    return wxString::FromCDouble(std::round(value * 1000) / 1000).utf8_string();
}

/// "type@x,y" per candidate, "+" marking one that carries an element.
std::string CandidatesText(CDragInfos& infos)
{
    // Candidates are listed by index, so a test comparing this text also pins the order in which
    // they were collected.
    std::string text;
    for (int i = 0; i < infos.GetCandidateCount(); ++i) {
        const auto candidate = infos.GetCandidate(i);
        text += (i ? " " : "") + std::to_string(candidate->type) + "@"
            + Number(candidate->position.x) + "," + Number(candidate->position.y)
            + (candidate->GetElement() ? "+" : "");
    }
    return text;
}

/// "type:fromX,fromY>toX,toY" per result.
std::string ResultsText(const CDragInfos::Results& results)
{
    std::string text;
    for (const auto& result : results) {
        text += (text.empty() ? "" : " ") + std::to_string(result->type) + ":"
            + Number(result->from.x) + "," + Number(result->from.y) + ">" + Number(result->to.x)
            + "," + Number(result->to.y);
    }
    return text;
}

// A selected element gives no candidates, whether it was handed to the infos (`dragged`) or merely
// carries the flag (`alsoSelected`). The unselected one at 20,30, sized 10 x 4, gives its corner
// 20,30, its centre 25,32 and its corner 30,34, with one candidate for x and one for y at each
// point. The region gives its centre before its corners.
TEST(DragCandidatesTest, ComeFromUnselectedElementsThenRegions)
{
    auto document = CGraphicDocument::Create();
    auto dragged = Selected(DragElement::create(0, 0, 10, 10));
    auto alsoSelected = Selected(DragElement::create(50, 50, 4, 4));
    document->AddElement(dragged);
    document->AddElement(DragElement::create(20, 30, 10, 4));
    document->AddElement(alsoSelected);
    auto regions = CGraphicControls::Create();
    regions->AddElement(CGraphicHotspot::Create(0, 0, 100, 60));

    auto infos = CDragInfos::Create(document.get(), regions.get());
    infos->AddElement(dragged);
    EXPECT_EQ(CandidatesText(*infos),
              "1@20,30+ 2@20,30+ 256@25,32+ 512@25,32+ 1@30,34+ 2@30,34+ "
              "16@50,30 32@50,30 64@0,0 128@0,0 64@100,60 128@100,60");

    // Collected once: a change afterwards is not seen.
    document->AddElement(DragElement::create(70, 70, 1, 1));
    // Six candidates come from the element and six from the region; the element just added would
    // have brought six more. Valid indices are 0 to 11, so 12 is the first one refused.
    EXPECT_EQ(infos->GetCandidateCount(), 12);
    EXPECT_THROW(infos->GetCandidate(12), tovu::CInvalidArgError);
}

// The first rectangle spans 10,20 to 15,25 and the second 0,30 to 4,40, so the union runs from
// 0,20 to 15,40, which is 15 wide and 20 high.
TEST(DragCandidatesTest, BoundsUniteTheDraggedElements)
{
    auto document = CGraphicDocument::Create();
    auto infos = CDragInfos::Create(document.get());
    infos->AddElement(DragElement::create(10, 20, 5, 5));
    EXPECT_EQ(RectText(infos->GetBounds()), "10,20,5,5");
    infos->AddElement(DragElement::create(0, 30, 4, 10));
    EXPECT_EQ(RectText(infos->GetBounds()), "0,20,15,20");
    EXPECT_EQ(infos->GetElements().size(), 2u);
}

TEST(DragCandidatesTest, OnlyDraggedElementsGiveNothingToSnapTo)
{
    auto document = CGraphicDocument::Create();
    auto dragged = Selected(DragElement::create(0, 0, 10, 10));
    document->AddElement(dragged);
    auto infos = CDragInfos::Create(document.get());
    infos->AddElement(dragged);

    CDragInfos::Results results;
    // Start values other than 0 show that a move without a snap writes 0 to both offsets instead
    // of leaving them alone.
    double dx = 7;
    double dy = 7;
    // At a distance of 100 the dragged element's own corners would be in reach with offset 0, so
    // true here would mean that it snaps to itself.
    EXPECT_FALSE(infos->SnapMove(results, AllEdges | AllCenters, dx, dy, 0, 0, 10, 10, 100));
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    EXPECT_TRUE(results.empty());
}

struct Candidate
{
    // The type comes first here, while CDragInfo::Create takes x and y before it.
    int type;
    double x;
    double y;
};

struct SnapCase
{
    // Ends up in the test's name, so it must be unique among the cases and made of characters that
    // a test name allows.
    const char* name;
    std::vector<Candidate> candidates;
    int mask;
    /// The moved rectangle; a width and height of 0 snap the single point (x, y).
    ttm::CRect rect;
    bool taken;
    double dx;
    double dy;
    const char* results;
};

class SnapTest : public ::testing::TestWithParam<SnapCase>
{};

// Snap distance 2 throughout.
TEST_P(SnapTest, TakesTheNearestCandidatesPerAxis)
{
    const SnapCase& c = GetParam();
    // The document is empty and no regions are given, so the candidates are those of the case
    // alone, added in its order. That order decides between two that are equally near on opposite
    // sides.
    auto document = CGraphicDocument::Create();
    auto infos = CDragInfos::Create(document.get());
    for (const Candidate& candidate : c.candidates)
        infos->AddCandidate(CDragInfo::Create(candidate.x, candidate.y, candidate.type));

    CDragInfos::Results results;
    // An axis without a snap must be set to 0, which a start value of 99 makes visible.
    double dx = 99;
    double dy = 99;
    const bool point = c.rect.width == 0 && c.rect.height == 0;
    const bool taken = point ? infos->SnapResize(results, c.mask, dx, dy, c.rect.x, c.rect.y, 2)
                             : infos->SnapMove(results, c.mask, dx, dy, c.rect.x, c.rect.y,
                                               c.rect.width, c.rect.height, 2);
    EXPECT_EQ(taken, c.taken);
    // The offset 8.01 - 10 is not exactly -1.99 in binary, hence the tolerance.
    EXPECT_NEAR(dx, c.dx, 1e-9);
    EXPECT_NEAR(dy, c.dy, 1e-9);
    EXPECT_EQ(ResultsText(results), c.results);
}

const ttm::CRect kPoint(10, 10, 0, 0);
const ttm::CRect kBox(0, 0, 10, 10);

// Offsets are candidate minus moved point, and the reach is lopsided: 12 - 10 = 2 is taken, 8 - 10
// = -2 is not, 8.01 - 10 = -1.99 is. Equal offsets add a second guide, but equal distances on
// opposite sides (9 and 11 around 10) keep the first. With the box, -1.5 lies 1.5 from the left
// edge and 10.5 lies 0.5 from the right edge, so the right edge wins and the earlier guide is
// dropped. A guide ends at the snapped coordinate on its own axis and at the unmoved one on the
// other.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapTest,
    ::testing::Values(
        SnapCase{"EmptyMask", {{ObjectEdgeX, 11, 10}}, 0, kPoint, false, 0, 0, ""},
        SnapCase{"OtherAxisOnly", {{ObjectEdgeY, 11, 11}}, EdgesX, kPoint, false, 0, 0, ""},
        SnapCase{"ExactlyAtDistanceAhead",
                 {{ObjectEdgeX, 12, 0}},
                 AllEdges,
                 kPoint,
                 true,
                 2,
                 0,
                 "1:12,0>12,10"},
        SnapCase{
            "ExactlyAtDistanceBehind", {{ObjectEdgeX, 8, 0}}, AllEdges, kPoint, false, 0, 0, ""},
        SnapCase{"JustInsideBehind",
                 {{RegionEdgeY, 0, 8.01}},
                 AllEdges,
                 kPoint,
                 true,
                 0,
                 -1.99,
                 "128:0,8.01>10,8.01"},
        SnapCase{"EqualOffsetsGiveTwoGuides",
                 {{ObjectEdgeX, 11, 0}, {RegionEdgeX, 11, 50}},
                 AllEdges,
                 kPoint,
                 true,
                 1,
                 0,
                 "1:11,0>11,10 64:11,50>11,10"},
        SnapCase{"NearerReplaces",
                 {{ObjectEdgeX, 11.5, 0}, {ObjectEdgeX, 10.5, 0}, {ObjectEdgeX, 11, 0}},
                 AllEdges,
                 kPoint,
                 true,
                 0.5,
                 0,
                 "1:10.5,0>10.5,10"},
        SnapCase{"OppositeSidesFirstWins",
                 {{ObjectEdgeX, 9, 0}, {ObjectEdgeX, 11, 0}},
                 AllEdges,
                 kPoint,
                 true,
                 -1,
                 0,
                 "1:9,0>9,10"},
        SnapCase{"AxesIndependent",
                 {{RegionEdgeY, 0, 11.5}, {ObjectEdgeX, 9.5, 0}},
                 AllEdges,
                 kPoint,
                 true,
                 -0.5,
                 1.5,
                 "1:9.5,0>9.5,10 128:0,11.5>10,11.5"},
        SnapCase{"CentresNeedTheirMask",
                 {{ObjectCenterX, 10.5, 0}, {RegionCenterY, 0, 9}},
                 RegionCenters,
                 kPoint,
                 true,
                 0,
                 -1,
                 "32:0,9>10,9"},
        SnapCase{"LaterCornerDiscardsEarlier",
                 {{ObjectEdgeX, -1.5, 0}, {ObjectEdgeX, 10.5, 0}},
                 AllEdges,
                 kBox,
                 true,
                 0.5,
                 0,
                 "1:10.5,0>10.5,10"},
        SnapCase{"CentreOfMovedBox",
                 {{ObjectCenterX, 5.25, 40}, {ObjectCenterY, 40, 4}},
                 AllCenters,
                 kBox,
                 true,
                 0.25,
                 -1,
                 "256:5.25,40>5.25,5 512:40,4>5,4"},
        SnapCase{"BothCornersAtSameOffset",
                 {{ObjectEdgeY, 0, 1}, {RegionEdgeY, 0, 11}},
                 AllEdges,
                 kBox,
                 true,
                 0,
                 1,
                 "2:0,1>0,1 128:0,11>10,11"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace slx
