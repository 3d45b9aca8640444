/*
 * Keeps an ordered list of shared graphic objects and runs painting, hit testing, transforming,
 * copying and XML storage over it. The container registers as listener once per list entry, and a
 * change notice marks the cached bounding box stale; the next GetBoundingBox rebuilds it. Bulk
 * operations hold an UpdateBracket, whose end marks the box stale as well, also when an exception
 * leaves the method. The list may hold any CGraphicBase, but methods that go through asElement or
 * GetElement throw on an object that is not a CGraphicElement.
 */
#include "app/document/CGraphicContainer.h"

#include "app/document/CPictureTally.h"
#include "app/document/CGraphicShape.h"
#include "app/document/CMatrixStack.h"
#include "app/document/GraphicType.h"
#include "app/document/XmlRect.h"
#include "app/document/pictures/CDecodeWatch.h"

#include "app/core/XmlConversion.h"
#include "app/core/XmlTree.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/String.h"

#include <cmath>
#include <typeinfo>

namespace slx {
namespace {

// Extents below this count as flat in FitMatrix, which then does not divide by them.
constexpr double kSmallestFitExtent = 0.0001;

tovu::P<CGraphicElement> asElement(const tovu::P<CGraphicBase>& object)
{
    auto* element = dynamic_cast<CGraphicElement*>(object.get());
    // A null pointer ends here too, since casting it yields null.
    if (element == nullptr)
        throw tovu::CCastError(typeid(CGraphicElement), object.get());
    return tovu::P<CGraphicElement>(element);
}

} // namespace

CGraphicContainer::CGraphicContainer() = default;

CGraphicContainer::~CGraphicContainer()
{
    ++m_updateCount;
    // The objects are shared and may outlive the container, so they must stop pointing to it as
    // listener.
    ReleaseAll();
}

void CGraphicContainer::OnGraphicChanged(CGraphicBase*)
{
    // Only marks the box, at once and at whatever bracket depth; the union is worked out when next
    // asked for.
    m_boundsValid = false;
}

void CGraphicContainer::BeginUpdate()
{
    ++m_updateCount;
}

void CGraphicContainer::EndUpdate()
{
    // With two nested brackets the count goes 2, 1, 0 and only the last step invalidates. An end
    // without a begin is put back to 0, so it cannot upset later brackets.
    if (--m_updateCount <= 0) {
        m_updateCount = 0;
        m_boundsValid = false;
    }
}

void CGraphicContainer::UpdateBounds()
{
    m_boundingBox = ttm::CRect();
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        // The first object replaces the default rectangle instead of being united with it, so that
        // rectangle never enters the union. An empty list leaves the default.
        if (i == 0)
            m_boundingBox = m_elements[i]->GetBounds();
        else
            m_boundingBox.unite(m_elements[i]->GetBounds());
    }
    m_boundsValid = true;
}

void CGraphicContainer::Clear()
{
    ReleaseAll();
    m_hasContentBox = false;
}

void CGraphicContainer::Paint(CPaintInfo& info)
{
    for (const tovu::P<CGraphicBase>& object : m_elements) {
        if (object->GetFlag(CGraphicBase::kVisible))
            object->Paint(info);
    }
}

void CGraphicContainer::AddElement(const tovu::P<CGraphicBase>& object)
{
    m_elements.push_back(object);
    // An object added twice gets two listener entries, which is why each removal takes away just
    // one.
    object->AddListener(this);
    OnGraphicChanged(object.get());
}

bool CGraphicContainer::RemoveElement(const CGraphicBase* object)
{
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
        if (it->get() == object) {
            // Holds a reference so that the object survives the erase until its listener entry is
            // gone.
            const tovu::P<CGraphicBase> removed = *it;
            // The base of a reverse iterator lies one past its object, so stepping on first gives
            // the forward iterator to the same object. In A, B, A this removes index 2.
            m_elements.erase(std::next(it).base());
            removed->RemoveListenerOnce(this);
            return true;
        }
    }
    return false;
}

bool CGraphicContainer::RemoveTagged(const wxString& tag)
{
    bool removedAny = false;
    // Going downwards, an erase shifts only positions already visited; going upwards would skip
    // the object after each removed one.
    for (std::size_t i = m_elements.size(); i-- > 0;) {
        if (m_elements[i]->HasTag(tag)) {
            const tovu::P<CGraphicBase> removed = m_elements[i];
            m_elements.erase(m_elements.begin() + static_cast<std::ptrdiff_t>(i));
            removed->RemoveListenerOnce(this);
            removedAny = true;
        }
    }
    return removedAny;
}

void CGraphicContainer::RemoveAll()
{
    ReleaseAll();
}

void CGraphicContainer::ReleaseAll()
{
    // Runs per entry, so an object listed twice loses both of its listener entries before the list
    // lets go of it.
    for (const tovu::P<CGraphicBase>& object : m_elements)
        object->RemoveListenerOnce(this);
    m_elements.clear();
    m_boundsValid = false;
}

int CGraphicContainer::GetCount() const
{
    return static_cast<int>(m_elements.size());
}

tovu::P<CGraphicElement> CGraphicContainer::GetElement(int index) const
{
    if (index < 0 || index >= GetCount())
        throw tovu::CInvalidArgError(this, tovu::latin1Literal("GetElement"),
                                     tovu::latin1Literal("index"));
    return asElement(m_elements[static_cast<std::size_t>(index)]);
}

int CGraphicContainer::IndexOf(const CGraphicBase* object) const
{
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        if (m_elements[i].get() == object)
            return static_cast<int>(i);
    }
    return -1;
}

void CGraphicContainer::MoveElement(const CGraphicBase* object, int newIndex)
{
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        // An entry already at the target is passed over, so moving an object to its only position
        // does nothing, and neither does naming an absent one, even with a bad index.
        if (m_elements[i].get() != object || static_cast<int>(i) == newIndex)
            continue;
        if (newIndex < 0 || newIndex >= GetCount())
            throw tovu::CInvalidArgError(this, tovu::latin1Literal("MoveElement"),
                                         tovu::latin1Literal("newIndex"));
        const tovu::P<CGraphicBase> moved = m_elements[i];
        // Called for its check alone: a wrong type throws before the list is touched.
        asElement(moved);
        m_elements.erase(m_elements.begin() + static_cast<std::ptrdiff_t>(i));
        // The index counts in the list after the erase: moving A to 2 in A, B, C, D leaves B, C, D
        // and then gives B, C, A, D. The old last index thus appends.
        m_elements.insert(m_elements.begin() + newIndex, moved);
        return;
    }
}

void CGraphicContainer::AppendElements(const CGraphicContainer& source)
{
    UpdateBracket bracket(*this);
    // A copy: the source may be this container.
    const std::vector<tovu::P<CGraphicBase>> objects = source.m_elements;
    for (const tovu::P<CGraphicBase>& object : objects)
        AddElement(object);
}

void CGraphicContainer::CopyElementsFrom(const CGraphicContainer& source)
{
    UpdateBracket bracket(*this);
    const std::vector<tovu::P<CGraphicBase>> objects = source.m_elements;
    for (const tovu::P<CGraphicBase>& object : objects) {
        const tovu::P<CGraphicElement> original = asElement(object);
        // Type first, then Assign, which fills the new element from the original. Copies added
        // before a throw stay in the list.
        const tovu::P<CGraphicElement> copy = CreateGraphicElement(original->GetType());
        copy->Assign(*original);
        AddElement(copy);
    }
}

ttm::CRect CGraphicContainer::GetBounds()
{
    // A content box wins even when objects reach beyond it, and saves working out the union.
    if (m_hasContentBox)
        return m_contentBox;
    return GetBoundingBox();
}

ttm::CRect CGraphicContainer::GetBoundingBox()
{
    if (!m_boundsValid)
        UpdateBounds();
    return m_boundingBox;
}

void CGraphicContainer::SetContentBox(const ttm::CRect& box)
{
    m_hasContentBox = true;
    m_contentBox = box;
}

bool CGraphicContainer::HasBackground() const
{
    for (const tovu::P<CGraphicBase>& object : m_elements) {
        if (object->HasTag("background"))
            return true;
    }
    return false;
}

tovu::P<CGraphicElement> CGraphicContainer::FindByContentId(const wxString& contentId) const
{
    for (const tovu::P<CGraphicBase>& object : m_elements) {
        auto* element = dynamic_cast<CGraphicElement*>(object.get());
        if (element != nullptr && element->GetContentId().IsSameAs(contentId, false))
            return tovu::P<CGraphicElement>(element);
    }
    return tovu::P<CGraphicElement>();
}

void CGraphicContainer::TagAllAsTheme()
{
    UpdateBracket bracket(*this);
    for (const tovu::P<CGraphicBase>& object : m_elements)
        object->SetTag("theme", true);
}

void CGraphicContainer::ClearModified()
{
    UpdateBracket bracket(*this);
    for (const tovu::P<CGraphicBase>& object : m_elements) {
        // Objects that are not elements are passed over here, not reported as errors.
        if (auto* element = dynamic_cast<CGraphicElement*>(object.get()))
            element->SetModified(false);
    }
}

void CGraphicContainer::ShowAll(bool visible)
{
    UpdateBracket bracket(*this);
    for (const tovu::P<CGraphicBase>& object : m_elements) {
        object->SetFlag(CGraphicBase::kVisible, visible);
        object->NotifyChanged();
    }
}

void CGraphicContainer::SetShapePen(const wxPen& pen)
{
    UpdateBracket bracket(*this);
    for (const tovu::P<CGraphicBase>& object : m_elements) {
        // The type decides, so a shape of another type keeps its pen; an object that is no element
        // throws.
        const int type = asElement(object)->GetType();
        if (type != GraphicType::Line && type != GraphicType::Circle
            && type != GraphicType::Rectangle && type != GraphicType::Dimension)
            continue;
        if (auto* shape = dynamic_cast<CGraphicShape*>(object.get()))
            shape->SetPen(pen);
    }
}

void CGraphicContainer::DeselectAll()
{
    for (const tovu::P<CGraphicBase>& object : m_elements)
        object->SetEditFlags(object->GetEditFlags() & ~CGraphicBase::kSelected);
}

tovu::P<CGraphicElement> CGraphicContainer::HitTest(int x, int y, CPaintInfo& info, int mask) const
{
    // Paint draws the last object on top, so the search starts there.
    for (int i = GetCount() - 1; i >= 0; --i) {
        const tovu::P<CGraphicElement> element = GetElement(i);
        if ((element->GetEditFlags() & mask) == 0 || !element->HitTest(x, y))
            continue;
        // Skipping lets the search go on to the elements underneath.
        if (element->HasTag("transparent-hit") && element->IsTransparentAt(x, y, info))
            continue;
        return element;
    }
    return tovu::P<CGraphicElement>();
}

void CGraphicContainer::TransformAll(const ttm::CMatrix& matrix)
{
    UpdateBracket bracket(*this);
    // Walks a copy, so the loop stays valid should a transform lead to a change of the list. An
    // object listed twice is transformed twice.
    const std::vector<tovu::P<CGraphicBase>> objects = m_elements;
    for (const tovu::P<CGraphicBase>& object : objects)
        object->Transform(matrix);
}

void CGraphicContainer::TransformTagged(const wxString& tag, const ttm::CMatrix& matrix)
{
    UpdateBracket bracket(*this);
    const std::vector<tovu::P<CGraphicBase>> objects = m_elements;
    for (const tovu::P<CGraphicBase>& object : objects) {
        if (object->HasTag(tag))
            object->Transform(matrix);
    }
}

// Moves the centre of the bounds to the origin, scales, then moves it to the centre of the target.
// Bounds of 50 x 20 at (0, 0) fitted to 100 x 60 at (10, 10) scale by 2 and 3: corner (0, 0) goes
// to (-25, -10), (-50, -30), then (10, 10). A content box, when set, is what gets fitted.
ttm::CMatrix CGraphicContainer::FitMatrix(double x, double y, double width, double height)
{
    const ttm::CRect bounds = GetBounds();
    // A flat axis keeps its scale: dividing by it would put NaN into the design.
    const double sx = std::fabs(bounds.width) < kSmallestFitExtent ? 1 : width / bounds.width;
    const double sy = std::fabs(bounds.height) < kSmallestFitExtent ? 1 : height / bounds.height;
    ttm::CMatrixStack stack;
    stack.push(ttm::CMatrix::translation(x + width / 2, y + height / 2));
    stack.push(ttm::CMatrix::scaling(sx, sy));
    stack.push(
        ttm::CMatrix::translation(-(bounds.x + bounds.width / 2), -(bounds.y + bounds.height / 2)));
    return stack.current();
}

void CGraphicContainer::FitToRect(double x, double y, double width, double height)
{
    TransformAll(FitMatrix(x, y, width, height));
}

void CGraphicContainer::FitTaggedToRect(const wxString& tag, double x, double y, double width,
                                        double height)
{
    // The matrix comes from the bounds of the whole container, though only tagged objects are
    // moved by it.
    TransformTagged(tag, FitMatrix(x, y, width, height));
}

bool CGraphicContainer::Overlaps(CGraphicContainer& other)
{
    if (!m_boundsValid)
        UpdateBounds();
    if (!other.m_boundsValid)
        other.UpdateBounds();
    // A cheap test that spares comparing every pair: 100 elements against 200 could take 20000
    // calls. It uses the objects' own boxes, never a content box.
    if (!m_boundingBox.intersects(other.m_boundingBox))
        return false;
    for (int i = 0; i < GetCount(); ++i) {
        const tovu::P<CGraphicElement> mine = GetElement(i);
        for (int j = 0; j < other.GetCount(); ++j) {
            if (mine->Overlaps(*other.GetElement(j)))
                return true;
        }
    }
    return false;
}

void CGraphicContainer::TallyPictures(CPictureTally& tally) const
{
    for (int i = 0; i < GetCount(); ++i)
        GetElement(i)->TallyPictures(tally);
}

void CGraphicContainer::WriteXml(CXmlNode* node, CZipResources* attachments)
{
    // Rebuilt whatever the flag says, because removals outside a bracket leave the cached box
    // marked valid.
    UpdateBounds();
    WriteXmlRect(node, m_boundingBox, "bounding-box");
    if (m_hasContentBox)
        WriteXmlRect(node, m_contentBox, "content-box");
    for (int i = 0; i < GetCount(); ++i) {
        const tovu::P<CGraphicElement> element = GetElement(i);
        element->WriteXml(AppendXmlChild(node, GraphicTypeToXml(element->GetType())), attachments);
    }
}

void CGraphicContainer::ReadXml(const CXmlNode* node, CZipCatalogue* attachments)
{
    // Read aside first, so that a failure leaves the container untouched.
    std::vector<tovu::P<CGraphicElement>> read;
    ttm::CRect contentBox;
    const bool hasContentBox = ReadXmlRect(contentBox, "content-box", node);
    // Counts every child node, also those skipped below, so the check runs at the 1024th, the
    // 2048th and so on.
    size_t seen = 0;
    for (const CXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext()) {
        // A design of many elements takes a while: the watch of the open or the paste (its
        // Cancel) checks as it is read.
        if (++seen % 1024 == 0)
            CDecodeWatch::Check();
        if (child->GetType() != wxXML_ELEMENT_NODE || !IsGraphicTypeXml(child->GetName()))
            continue;
        const tovu::P<CGraphicElement> element =
            CreateGraphicElement(GraphicTypeFromXml(child->GetName()));
        element->ReadXml(child, attachments);
        read.push_back(element);
    }

    // From here on the old content is replaced; whatever can throw while reading the node has run
    // by now.
    UpdateBracket bracket(*this);
    ReleaseAll();
    m_hasContentBox = hasContentBox;
    // Without a box in the node the old rectangle stays in the member but is ignored, since
    // m_hasContentBox decides.
    m_contentBox = hasContentBox ? contentBox : m_contentBox;
    for (const tovu::P<CGraphicElement>& element : read)
        AddElement(element);
}

} // namespace slx
