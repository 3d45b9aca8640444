#include "app/editor/drag/CDragController.h"

#include "app/core/CSkinManager.h"
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"

#include <exception>

namespace slx {

CDragController::CDragController(const tovu::P<CDragInfos>& dragInfos, int startX, int startY,
                                 const ttm::CMatrix& startMatrix)
    : m_dragInfos(dragInfos),
      m_startMatrix(startMatrix),
      m_startX(startX),
      m_startY(startY),
      m_keys(&KeyboardState())
{}

CDragController::~CDragController() = default;

void CDragController::Paint(CPaintInfo&) {}

int CDragController::GetCursor() const
{
    return -1;
}

wxString CDragController::GetHintText() const
{
    return {};
}

void CDragController::SetLastDragPosition(int x, int y)
{
    m_lastDragX = x;
    m_lastDragY = y;
}

double CDragController::GetSnapDistance() const
{
    // The sum of the two diagonal entries over 2 is the mean scale, so this is 4 pixels divided by
    // it. With both scales at 2 pixels per millimetre it gives 8 / 4 = 2 mm.
    return 2 * 4 / (m_startMatrix(0, 0) + m_startMatrix(1, 1));
}

void CDragController::ToDocument(const ttm::CMatrix& viewMatrix, int x, int y, ttm::CPoint& start,
                                 ttm::CPoint& mouse) const
{
    const ttm::CMatrix inverse = viewMatrix.inverted();
    start = inverse.transformPoint(ttm::CPoint(m_startX, m_startY));
    // Both points go through the same inverse, so a translation in the view matrix cancels out of
    // mouse minus start.
    mouse = inverse.transformPoint(ttm::CPoint(x, y));
}

wxString CDragController::KeyHint(const char* english, const char* key)
{
    return FormatPlaceholders(LocalText(key, english),
                              {{"ALTKEY", CSkinManager::ImageMarkup("KEY_ALT")},
                               {"CONTROLKEY", CSkinManager::ImageMarkup("KEY_CONTROL")},
                               {"SHIFTKEY", CSkinManager::ImageMarkup("KEY_SHIFT")}});
}

void CDragController::RestoreStart(const std::vector<ttm::CPoint>& centers,
                                   const std::vector<ttm::CPoint>* rotatedSizes)
{
    const auto& elements = m_dragInfos->GetElements();
    std::exception_ptr failure;
    for (std::size_t i = 0; i < elements.size() && i < centers.size(); ++i) {
        // The try sits inside the loop so that a throwing element does not stop the ones after it.
        // If SetCenter throws, that element's size is not restored either.
        try {
            elements[i]->SetCenter(centers[i].x, centers[i].y);
            if (rotatedSizes != nullptr && i < rotatedSizes->size())
                elements[i]->SetRotatedSize((*rotatedSizes)[i].x, (*rotatedSizes)[i].y);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace slx
