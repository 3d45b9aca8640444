// Lengths and numbers shown in and read from entry fields in the user's unit.
#include "app/core/NumberControls.h"

#include "tests/app/core/ModelTextSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace slx {
namespace {

// The frame is the parent of both controls and deletes them with itself, so the destructor
// destroys only the frame. m_frame is declared first because members are built in declaration
// order and both controls need it as their parent.
class LengthControlTest : public testing::Test
{
protected:
    LengthControlTest()
        : m_frame(new wxFrame(nullptr, wxID_ANY, "lengths")),
          m_field(new wxTextCtrl(m_frame, wxID_ANY)),
          m_label(new wxStaticText(m_frame, wxID_ANY, "unit"))
    {}
    ~LengthControlTest() override { m_frame->Destroy(); }

    wxFrame* m_frame;
    wxTextCtrl* m_field;
    wxStaticText* m_label;
    test::ScopedTranslations m_english;
};

TEST_F(LengthControlTest, ShowsAndReadsTheDisplayUnit)
{
    // The value is 121 mm: 12,10 in cm, and 121 / 25.4 = 4.7638, shown as 4.764 inches. Reading
    // starts from the rounded text, so the US row gives 4.764 * 25.4 = 121.0056 rather than 121.
    const struct
    {
        int system;
        const char* point;
        const char* shown;
        const char* unit;
        double readBack;
    } cases[] = {
        {MeasurementSystem::Metric, ",", "12,10", "cm", 121},
        {MeasurementSystem::US, ".", "4.764", "inches", 4.764 * 25.4},
        {MeasurementSystem::Unknown, ",", "121,00", "mm", 121},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        const test::ScopedConventions conventions(c.system, c.point);
        SetLengthControl(121, m_field, m_label);
        EXPECT_EQ(m_field->GetValue(), c.shown);
        EXPECT_EQ(m_label->GetLabel(), c.unit);
        EXPECT_NEAR(GetLengthControl(-1, -1, m_field), c.readBack, 1e-9);
    }
}

TEST_F(LengthControlTest, ReadingClampsInTheDisplayUnitAndCountsTextAsZero)
{
    const test::ScopedConventions conventions(MeasurementSystem::Metric, ",");
    m_field->SetValue("30");
    // The limits count in the display unit: 30 is cut to 20 cm, which comes back as 200 mm.
    EXPECT_DOUBLE_EQ(GetLengthControl(0, 20, m_field), 200);
    m_field->SetValue("thirty");
    EXPECT_DOUBLE_EQ(GetLengthControl(0, 20, m_field), 0);
    // Text gives 0 even though the minimum is 5.
    EXPECT_DOUBLE_EQ(GetControlDouble(m_field, 5, 20), 0);

    // 2.25 is an exact tie at one decimal and goes to the even digit, 2,2.
    SetControlDecimal(1, 2.25, m_field);
    EXPECT_EQ(m_field->GetValue(), "2,2");
    EXPECT_DOUBLE_EQ(GetControlDouble(m_field, -1, -1), 2.2);
}

} // namespace
} // namespace slx
