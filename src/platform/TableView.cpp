/*
 * Keeps only the rows, items, headers and footers that meet the visible band (plus kMargin above
 * and below) as widgets, in a scroll view whose vertical scroll bar value is the content offset. A
 * subclass's buildSlots lays out every slot in content coordinates, sorted by top. relayout
 * rebuilds those slots and sets the scroll range. layoutArea runs on each scroll-bar change and
 * asks viewForSlot only for slots newly in the band. Views leaving the band go to m_pool by reuse
 * identifier (cells), are hidden (the table footer) or are deleted later, and m_inLayout stops
 * layouts from running inside one another.
 */
#include "platform/TableView.h"

#include "platform/ViewAnimation.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Dynamic property names stored on cell widgets: the reuse identifier read by release(), and the
// per-cell inset read by separatorLines().
const char *const kReuseIdentifier = "reuseIdentifier";
const char *const kSeparatorInset = "separatorInset";
constexpr qint64 kOffsetAnimationMs = 300;

} // namespace

// Drawn over the cells, never in the way of a touch.
class ListOverlay : public QWidget
{
public:
    // The overlay is a child of the viewport, so it covers the visible area only; m_owner does the
    // drawing.
    ListOverlay(ReusingScrollView *owner, QWidget *parent)
        : QWidget(parent)
        , m_owner(owner)
    {
        // Lets presses go through to the cells beneath, whose event filter turns releases into
        // selections.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Translating by the offset lets the owner draw in content coordinates: at offset 120 a
        // line at content y 130 lands 10 pixels below the top, and the rect passed is (0, 120,
        // width, height).
        const double offset = m_owner->contentOffset().y();
        p.translate(0, -offset);
        m_owner->paintOverlay(p, QRect(0, int(offset), width(), height()));
    }

private:
    ReusingScrollView *m_owner;
};

// ---------------------------------------------------------------- base

ReusingScrollView::ReusingScrollView(QWidget *parent)
    : ScrollView(parent)
{
    // The phone's scroll indicators lie over the content; a desktop scroll
    // bar would take width from rows laid out for the full width.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Viewport resizes reach eventFilter, which lays the slots out again for the new size.
    viewport()->installEventFilter(this);
    // Any offset change, by wheel, drag, animation or setContentOffset, places the views for the
    // new band before didScroll is emitted, so listeners already see the new cells.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        layoutArea();
        emit didScroll();
    });
}

ReusingScrollView::~ReusingScrollView()
{
    // Stops an animation that may still be driving this view's scroll bar.
    stopOffsetAnimation();
}

void ReusingScrollView::setReuseIdentifier(QWidget *cell, const QString &identifier)
{
    if (cell)
        cell->setProperty(kReuseIdentifier, identifier);
}

QString ReusingScrollView::reuseIdentifier(const QWidget *cell)
{
    return cell ? cell->property(kReuseIdentifier).toString() : QString();
}

void ReusingScrollView::registerCell(const QString &identifier, std::function<QWidget *()> make)
{
    // Registering the same identifier again replaces the earlier form.
    m_forms.insert(identifier, std::move(make));
}

QWidget *ReusingScrollView::dequeueReusableCell(const QString &identifier)
{
    // find() rather than operator[], so asking for an unknown identifier adds no empty list.
    auto it = m_pool.find(identifier);
    if (it == m_pool.end())
        return nullptr;
    // Takes from the end and drops entries as it goes: deleted widgets (null QPointer) and cells
    // already shown again in this layout (still in m_keyOf) are discarded, not returned.
    while (!it->isEmpty()) {
        QPointer<QWidget> cell = it->takeLast();
        if (cell && !m_keyOf.contains(cell))
            return cell;
    }
    return nullptr;
}

QWidget *ReusingScrollView::dequeueReusableCell(const QString &identifier, IndexPath)
{
    // The path is not used; the pool is tried first, then the registered form.
    if (QWidget *cell = dequeueReusableCell(identifier))
        return cell;
    const auto form = m_forms.constFind(identifier);
    if (form == m_forms.constEnd() || !*form)
        return nullptr;
    // The new cell has no parent yet; layoutArea reparents it to the content view.
    QWidget *cell = (*form)();
    setReuseIdentifier(cell, identifier);
    return cell;
}

int ReusingScrollView::pooledCount(const QString &identifier) const
{
    // Only live widgets count, since the pool may still hold pointers to widgets that were
    // deleted.
    int n = 0;
    for (auto it = m_pool.cbegin(); it != m_pool.cend(); ++it) {
        if (!identifier.isEmpty() && it.key() != identifier)
            continue;
        for (const auto &cell : it.value())
            n += cell ? 1 : 0;
    }
    return n;
}

QWidget *ReusingScrollView::cellAt(IndexPath path) const
{
    // Finds only views that exist now: a valid row scrolled out of the band gives nullptr.
    const auto it = m_shown.find(Key{Kind::Cell, path});
    return it == m_shown.end() ? nullptr : it->second.view.data();
}

std::optional<IndexPath> ReusingScrollView::indexPathForCell(const QWidget *cell) const
{
    const auto it = m_keyOf.constFind(cell);
    // m_keyOf also maps header and footer views, which give no index path here.
    if (it == m_keyOf.constEnd() || it->first != Kind::Cell)
        return std::nullopt;
    return it->second;
}

QList<IndexPath> ReusingScrollView::indexPathsForVisibleCells() const
{
    QList<IndexPath> paths;
    // std::map orders keys by kind, then section, then row.
    for (const auto &[key, shown] : m_shown)
        if (key.first == Kind::Cell && shown.view)
            paths.append(key.second);
    return paths; // the map keeps them in order
}

int ReusingScrollView::cellCount() const
{
    // Counts only cells that exist, not rows in the data source.
    return int(indexPathsForVisibleCells().size());
}

QWidget *ReusingScrollView::headerViewAt(int section) const
{
    // Headers and footers are keyed with row -1, as buildSlots stores them.
    const auto it = m_shown.find(Key{Kind::Header, IndexPath{section, -1}});
    return it == m_shown.end() ? nullptr : it->second.view.data();
}

QWidget *ReusingScrollView::footerViewAt(int section) const
{
    const auto it = m_shown.find(Key{Kind::Footer, IndexPath{section, -1}});
    return it == m_shown.end() ? nullptr : it->second.view.data();
}

QRectF ReusingScrollView::rectForCell(IndexPath path) const
{
    // A linear scan of all slots; an empty rect when the path has no slot.
    for (const Slot &s : m_slots)
        if (s.kind == Kind::Cell && s.path == path)
            return s.frame;
    return {};
}

QRectF ReusingScrollView::rectForHeader(int section) const
{
    for (const Slot &s : m_slots)
        if (s.kind == Kind::Header && s.path.section == section)
            return s.frame;
    return {};
}

QRectF ReusingScrollView::rectForFooter(int section) const
{
    for (const Slot &s : m_slots)
        if (s.kind == Kind::Footer && s.path.section == section)
            return s.frame;
    return {};
}

std::optional<IndexPath> ReusingScrollView::indexPathAtPoint(QPointF p) const
{
    // A one-point band; slotRange backs off by the tallest slot, so rows that start above the
    // point are still tested.
    const auto [first, last] = slotRange(p.y(), p.y() + 1);
    for (size_t i = first; i < last; ++i) {
        const Slot &s = m_slots[i];
        // Half-open on the right and bottom, so a boundary belongs to the
        // row below it.
        if (s.kind == Kind::Cell && p.x() >= s.frame.left() && p.x() < s.frame.right()
            && p.y() >= s.frame.top() && p.y() < s.frame.bottom())
            return s.path;
    }
    return std::nullopt;
}

QPointF ReusingScrollView::contentOffset() const
{
    // Only vertical scrolling exists, so x is always 0.
    return QPointF(0, verticalScrollBar()->value());
}

void ReusingScrollView::setContentOffset(QPointF offset, bool animated)
{
    QScrollBar *bar = verticalScrollBar();
    // Rounded, then clamped to the scroll range: with range 0..400, an offset of 412.6 becomes
    // 413, then 400.
    const int target = std::clamp(int(std::lround(offset.y())), bar->minimum(), bar->maximum());
    if (animated) {
        ViewAnimation::animateScroll(bar, target, kOffsetAnimationMs);
        return;
    }
    // A running animation would otherwise keep overwriting the value set here.
    stopOffsetAnimation();
    bar->setValue(target);
}

void ReusingScrollView::stopOffsetAnimation()
{
    ViewAnimation::stop(verticalScrollBar());
}

bool ReusingScrollView::canPull() const
{
    // Pullable when scrolling is on and either bouncing is forced or the content is taller than
    // the viewport.
    return m_scrollEnabled && (m_alwaysBounce || m_contentSize.height() > layoutHeight());
}

bool ReusingScrollView::isAtTop() const
{
    return verticalScrollBar()->value() <= verticalScrollBar()->minimum();
}

bool ReusingScrollView::isAtBottom() const
{
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void ReusingScrollView::scrollBy(double dy)
{
    if (!m_scrollEnabled)
        return;
    stopOffsetAnimation();
    // setContentOffset clamps, so dragging past either end stops there.
    setContentOffset(contentOffset() + QPointF(0, dy));
}

double ReusingScrollView::layoutWidth() const
{
    // Until the view is first shown its viewport has not been laid out.
    const QMargins m = viewportMargins();
    // Before the first show, or with a resize still pending, the viewport size is stale, so the
    // size comes from the widget's own size less the viewport margins.
    return viewport()->testAttribute(Qt::WA_PendingResizeEvent) || !isVisible() ? width() - m.left() - m.right()
                                                                                : viewport()->width();
}

double ReusingScrollView::layoutHeight() const
{
    const QMargins m = viewportMargins();
    return viewport()->testAttribute(Qt::WA_PendingResizeEvent) || !isVisible() ? height() - m.top() - m.bottom()
                                                                                : viewport()->height();
}

void ReusingScrollView::relayout(bool reloadAll, const QList<int> &sections)
{
    // Views of what is asked again go back to the pool first, so that the
    // data source gets them from dequeue.
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        // The table's footer view is placed again each time: it may have been
        // replaced.
        const bool again = reloadAll || sections.contains(it->first.second.section)
                           || it->first.first == Kind::TableFooter;
        if (again) {
            release(it->first, it->second.view);
            it = m_shown.erase(it);
        } else {
            ++it;
        }
    }
    m_slots.clear();
    // Besides filling the slots, the subclass may ask the data source again for counts and
    // heights.
    buildSlots(m_slots, m_contentSize);
    // The tallest slot lets slotRange find slots that start above a band but reach into it.
    m_tallestSlot = 0;
    for (const Slot &s : m_slots)
        m_tallestSlot = std::max(m_tallestSlot, s.frame.height());
    applyContentSize();
    layoutArea();
    // When called during a layout, layoutArea returned at once, and views released here stay shown
    // until the outer layout's hideUnplaced.
    if (!m_inLayout)
        hideUnplaced();
}

void ReusingScrollView::applyContentSize()
{
    // The previous flag is restored, so a call made during a layout leaves that layout's guard in
    // place.
    const bool was = m_inLayout;
    m_inLayout = true; // the range change may move the offset: one layout after
    // While the flag is set, the scroll-bar change signals caused by the new range do no layout;
    // relayout lays out once afterwards.
    setContentSize(m_contentSize.width(), m_contentSize.height());
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(int(layoutHeight()));
    // The maximum is the content height less the viewport height, rounded up and never negative:
    // 1000.4 against 600 gives 401; content shorter than the view gives 0.
    bar->setRange(0, std::max(0, int(std::ceil(m_contentSize.height() - layoutHeight()))));
    m_inLayout = was;
}

std::pair<size_t, size_t> ReusingScrollView::slotRange(double top, double bottom) const
{
    // Slots are sorted by top, so two binary searches bound the range. With tallest 70 and band
    // [500, 600), searching from 430 over tops 420, 490, 560, 630 gives 490 and 560. The range may
    // still hold slots ending above the band; callers check the frames.
    const double from = top - m_tallestSlot;
    const auto first = std::lower_bound(m_slots.begin(), m_slots.end(), from,
                                        [](const Slot &s, double y) { return s.frame.top() < y; });
    const auto last = std::lower_bound(first, m_slots.end(), bottom,
                                       [](const Slot &s, double y) { return s.frame.top() < y; });
    return {size_t(first - m_slots.begin()), size_t(last - m_slots.begin())};
}

void ReusingScrollView::layoutArea()
{
    if (m_inLayout)
        return;
    m_inLayout = true;
    const double offset = contentOffset().y();
    // The band is the visible area widened by kMargin (88 points) on each side.
    const double top = offset - kMargin;
    const double bottom = offset + layoutHeight() + kMargin;
    const auto [first, last] = slotRange(top, bottom);

    std::vector<const Slot *> wanted;
    std::vector<Key> wantedKeys;
    for (size_t i = first; i < last; ++i) {
        const Slot &s = m_slots[i];
        // Drops slots of the range that end above the band or start below it.
        if (s.frame.bottom() > top && s.frame.top() < bottom) {
            wanted.push_back(&s);
            wantedKeys.push_back(Key{s.kind, s.path});
        }
    }
    // Sorted so the loop below can binary_search each shown key.
    std::sort(wantedKeys.begin(), wantedKeys.end());

    // What left the area goes first, so that what comes in can reuse it.
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        // Entries whose view was deleted elsewhere (null QPointer) are dropped too.
        if (!it->second.view || !std::binary_search(wantedKeys.begin(), wantedKeys.end(), it->first)) {
            release(it->first, it->second.view);
            it = m_shown.erase(it);
        } else {
            ++it;
        }
    }

    QWidget *content = contentView();
    for (const Slot *s : wanted) {
        const Key key{s->kind, s->path};
        auto it = m_shown.find(key);
        if (it != m_shown.end()) {
            // A view already in place is only moved, and only when its slot's frame changed.
            if (it->second.frame != s->frame) {
                it->second.frame = s->frame;
                it->second.view->setGeometry(s->frame.toRect());
            }
            continue;
        }
        // A null view leaves the slot empty; it is asked for again on the next layout.
        QWidget *view = viewForSlot(*s);
        if (!view)
            continue;
        // Keeps one entry per view: m_keyOf.insert below then maps the view to its new key.
        if (const auto other = m_keyOf.constFind(view); other != m_keyOf.constEnd())
            m_shown.erase(*other); // the data source handed back a cell shown elsewhere
        // Reparenting happens only when needed, for new cells and for views moved from another
        // parent.
        if (view->parentWidget() != content)
            view->setParent(content);
        view->setGeometry(s->frame.toRect());
        // Only cells are watched, for taps in eventFilter.
        if (s->kind == Kind::Cell)
            view->installEventFilter(this);
        view->show();
        m_shown[key] = Shown{view, s->frame};
        m_keyOf.insert(view, key);
    }
    // Cleared before hideUnplaced and the deletes, which need no guard.
    m_inLayout = false;
    hideUnplaced();
    // Views the data source did not hand back during this layout are deleted; exchange empties the
    // list so each is handled once.
    for (const QPointer<QWidget> &view : std::exchange(m_retired, {}))
        if (view && !m_keyOf.contains(view.data()))
            view->deleteLater(); // later: it may be the cell whose tap got us here
    // Redrawn after every layout, so separators follow the offset.
    updateOverlay();
}

void ReusingScrollView::release(const Key &key, QWidget *view)
{
    if (!view)
        return;
    m_keyOf.remove(view);
    // Only cells with a non-empty identifier are pooled; headers, footers and other cells are
    // hidden.
    const QString identifier = key.first == Kind::Cell ? reuseIdentifier(view) : QString();
    if (!identifier.isEmpty()) {
        // Most pooled cells are taken again in the same layout: hiding and
        // showing them again would cost more than their whole move, so only
        // those still in the pool at its end are hidden.
        m_pool[identifier].append(view);
        // Left visible here; hideUnplaced hides those no slot took again.
        m_unplaced.append(view);
        return;
    }
    view->hide();
    // The footer view stays alive for the table to place again.
    if (key.first == Kind::TableFooter)
        return; // the table keeps its footer view
    // Not reusable: deleted at the end of this layout, unless the data source
    // hands it back before then.
    m_retired.append(view);
}

void ReusingScrollView::hideUnplaced()
{
    // Views taken from the pool and shown again this layout are in m_keyOf and stay visible.
    for (const QPointer<QWidget> &view : std::exchange(m_unplaced, {}))
        if (view && !m_keyOf.contains(view.data()))
            view->hide();
}

void ReusingScrollView::updateOverlay()
{
    // Made on first need, and only for subclasses that set m_wantsOverlay.
    if (!m_overlay) {
        if (!m_wantsOverlay)
            return;
        m_overlay = new ListOverlay(this, viewport());
        m_overlay->show();
    }
    m_overlay->setGeometry(viewport()->rect());
    // Raised each time so it stays above the content widget, its sibling in the viewport.
    m_overlay->raise();
    m_overlay->update();
}

bool ReusingScrollView::eventFilter(QObject *obj, QEvent *ev)
{
    // A viewport resize rebuilds the slots for the new size without reloading any section.
    if (obj == viewport() && ev->type() == QEvent::Resize) {
        relayout(false);
    } else if (ev->type() == QEvent::MouseButtonRelease) {
        const auto it = m_keyOf.constFind(static_cast<QWidget *>(obj));
        // A release away from the row (the pointer left it, or a drag took
        // the press back) selects nothing.
        if (it != m_keyOf.constEnd() && it->first == Kind::Cell &&
            static_cast<QWidget *>(obj)->rect().contains(static_cast<QMouseEvent *>(ev)->position().toPoint())) {
            selectPath(it->second);
            return true;
        }
    }
    return ScrollView::eventFilter(obj, ev);
}

void ReusingScrollView::resizeEvent(QResizeEvent *e)
{
    ScrollView::resizeEvent(e);
    // The scroll view's own resize lays out again too, since layoutWidth reads the widget size
    // until the viewport is laid out.
    relayout(false);
}

void ReusingScrollView::wheelEvent(QWheelEvent *e)
{
    if (!m_scrollEnabled) {
        // Ignored so the wheel event can go on to the parent.
        e->ignore();
        return;
    }
    // A member's wheel turn cancels any animated move.
    stopOffsetAnimation();
    ScrollView::wheelEvent(e);
}

// ---------------------------------------------------------------- table

TableView::TableView(QWidget *parent)
    : ReusingScrollView(parent)
{
    // The phone's table bounces even when its rows do not fill it.
    setAlwaysBounceVertical(true);
    // The overlay draws the separator lines.
    m_wantsOverlay = true;
}

TableView::TableView(QWidget *parent, double x, double y, double w, double h)
    : TableView(parent)
{
    // Sets the frame, then shows the table at once.
    ui::setFrame(this, x, y, w, h);
    show();
}

void TableView::reloadData()
{
    // Makes buildSlots ask again for every section's counts and heights.
    m_measureAll = true;
    relayout(true);
}

void TableView::reloadSections(const QList<int> &sections)
{
    // buildSlots measures only these sections again; relayout releases their views.
    m_dirtySections = sections;
    relayout(false, sections);
}

int TableView::numberOfRowsInSection(int section) const
{
    // Reads the last measured counts, not the data source; out-of-range sections have 0 rows.
    if (section < 0 || section >= int(m_sections.size()))
        return 0;
    return int(m_sections[section].rows.size());
}

TableView::SectionMetrics TableView::measure(int section) const
{
    SectionMetrics m;
    // Negative heights count as 0; an unset height or row count gives 0.
    m.header = heightForHeader ? std::max(0.0, heightForHeader(section)) : 0.0;
    m.footer = heightForFooter ? std::max(0.0, heightForFooter(section)) : 0.0;
    const int rows = numberOfRows ? std::max(0, numberOfRows(section)) : 0;
    m.rows.reserve(rows);
    for (int r = 0; r < rows; ++r)
        m.rows.push_back(heightForRow ? std::max(0.0, heightForRow(IndexPath{section, r})) : rowHeight);
    return m;
}

void TableView::buildSlots(std::vector<Slot> &out, QSizeF &contentSize)
{
    // Without numberOfRows there are no sections; without numberOfSections there is one.
    const int sections = numberOfRows ? std::max(0, numberOfSections ? numberOfSections() : 1) : 0;
    // A change in the section count also measures everything again, since the dirty indexes would
    // no longer match.
    if (m_measureAll || sections != int(m_sections.size())) {
        m_sections.clear();
        m_sections.reserve(sections);
        for (int s = 0; s < sections; ++s)
            m_sections.push_back(measure(s));
    } else {
        // Dirty indexes outside the current sections are ignored.
        for (int s : m_dirtySections)
            if (s >= 0 && s < sections)
                m_sections[s] = measure(s);
    }
    m_measureAll = false;
    m_dirtySections.clear();

    const double w = layoutWidth();
    size_t total = 0;
    for (const auto &m : m_sections)
        total += m.rows.size() + 2;
    out.reserve(total + 1);
    double y = 0;
    for (int s = 0; s < int(m_sections.size()); ++s) {
        const SectionMetrics &m = m_sections[s];
        // A zero-height header or footer gets no slot, but a zero-height row still does.
        if (m.header > 0)
            out.push_back(Slot{Kind::Header, IndexPath{s, -1}, QRectF(0, y, w, m.header)});
        y += m.header;
        for (int r = 0; r < int(m.rows.size()); ++r) {
            out.push_back(Slot{Kind::Cell, IndexPath{s, r}, QRectF(0, y, w, m.rows[r])});
            y += m.rows[r];
        }
        if (m.footer > 0)
            out.push_back(Slot{Kind::Footer, IndexPath{s, -1}, QRectF(0, y, w, m.footer)});
        y += m.footer;
    }
    if (m_tableFooter) {
        // The table footer's section is the section count, so its slot sorts after every section;
        // its height is the widget's own.
        out.push_back(Slot{Kind::TableFooter, IndexPath{int(m_sections.size()), -1},
                             QRectF(0, y, w, m_tableFooter->height())});
        y += m_tableFooter->height();
    }
    // The content is as wide as the viewport and as high as everything stacked.
    contentSize = QSizeF(w, y);
}

QWidget *TableView::viewForSlot(const Slot &slot)
{
    switch (slot.kind) {
    case Kind::Cell:
        return cellForRow ? cellForRow(slot.path) : nullptr;
    case Kind::Header:
        return viewForHeader ? viewForHeader(slot.path.section) : nullptr;
    case Kind::Footer:
        return viewForFooter ? viewForFooter(slot.path.section) : nullptr;
    case Kind::TableFooter:
        // The same footer widget is returned every time; release only hides it.
        return m_tableFooter;
    }
    return nullptr;
}

void TableView::selectPath(IndexPath path)
{
    if (didSelectRow)
        didSelectRow(path);
}

void TableView::selectRow(IndexPath path)
{
    selectPath(path);
}

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    updateOverlay();
}

void TableView::setSeparatorInset(const QMarginsF &inset)
{
    m_separatorInset = inset;
    updateOverlay();
}

void TableView::setCellSeparatorInset(QWidget *cell, const QMarginsF &inset)
{
    // separatorLines uses this inset for the cell while it is shown.
    if (cell)
        cell->setProperty(kSeparatorInset, QVariant::fromValue(inset));
}

void TableView::clearCellSeparatorInset(QWidget *cell)
{
    // An invalid QVariant makes separatorLines use the table's inset again.
    if (cell)
        cell->setProperty(kSeparatorInset, QVariant());
}

void TableView::setTableFooterView(QWidget *footer)
{
    if (m_tableFooter == footer)
        return;
    // The old footer view is taken out of the table.
    if (m_tableFooter)
        ui::removeFromSuperview(m_tableFooter);
    m_tableFooter = footer;
    if (footer) {
        // A view never given a size is empty, as a zero frame is on the phone
        // (a new widget would otherwise count as 640 x 480).
        if (!footer->testAttribute(Qt::WA_Resized))
            footer->resize(0, 0);
        // Hidden until layoutArea places it in its slot.
        footer->setParent(contentView());
        footer->hide();
    }
    // relayout releases the TableFooter entry every time, so the new footer gets placed.
    relayout(false);
}

QList<QLineF> TableView::separatorLines() const
{
    QList<QLineF> lines;
    if (m_separatorStyle == SeparatorStyle::None)
        return lines;
    const double top = contentOffset().y();
    const double bottom = top + layoutHeight();
    const double w = layoutWidth();
    // One point extra, so a row whose bottom meets the viewport's bottom edge still gets its line.
    const auto [first, last] = slotRange(top, bottom + 1);
    for (size_t i = first; i < last; ++i) {
        const Slot &s = layoutSlots()[i];
        // Only cells whose bottom edge lies within the visible band get a line.
        if (s.kind != Kind::Cell || s.frame.bottom() < top || s.frame.bottom() > bottom + 1)
            continue;
        QMarginsF inset = m_separatorInset;
        // A per-cell inset is read only from a cell that exists now.
        if (QWidget *cell = cellAt(s.path)) {
            const QVariant own = cell->property(kSeparatorInset);
            if (own.isValid())
                inset = own.value<QMarginsF>();
        }
        // No line when the insets leave it no length.
        if (w - inset.right() > inset.left())
            lines.append(QLineF(inset.left(), s.frame.bottom() - 0.5, w - inset.right(), s.frame.bottom() - 0.5));
    }
    // Without a footer view the phone keeps drawing empty rows below the
    // last one, down to the bottom of the view.
    if (!m_tableFooter && rowHeight > 0 && w - m_separatorInset.right() > m_separatorInset.left()) {
        // Filler lines every rowHeight below the content, with the table's inset: content 300,
        // rowHeight 44 and viewport bottom 500 give lines near 344, 388, 432 and 476.
        for (double y = contentSize().height() + rowHeight; y <= bottom; y += rowHeight)
            if (y >= top)
                lines.append(QLineF(m_separatorInset.left(), y - 0.5, w - m_separatorInset.right(), y - 0.5));
    }
    return lines;
}

void TableView::paintOverlay(QPainter &p, const QRect &)
{
    const QList<QLineF> lines = separatorLines();
    if (lines.isEmpty())
        return;
    // A fixed gray pen half a point wide.
    p.setPen(QPen(QColor(200, 199, 204), 0.5));
    p.drawLines(lines);
}

// ---------------------------------------------------------------- collection

CollectionView::CollectionView(QWidget *parent)
    : ReusingScrollView(parent)
{
}

CollectionView::CollectionView(QWidget *parent, double x, double y, double w, double h)
    : CollectionView(parent)
{
    // Sets the frame, then shows the view at once.
    ui::setFrame(this, x, y, w, h);
    show();
}

void CollectionView::reloadData()
{
    // Makes buildSlots ask again for every section's count.
    m_countAll = true;
    relayout(true);
}

void CollectionView::reloadSections(const QList<int> &sections)
{
    m_dirtySections = sections;
    relayout(false, sections);
}

int CollectionView::numberOfItemsInSection(int section) const
{
    // Reads the last counted values; out-of-range sections have 0 items.
    return section >= 0 && section < int(m_counts.size()) ? m_counts[section] : 0;
}

void CollectionView::buildSlots(std::vector<Slot> &out, QSizeF &contentSize)
{
    // The same rule as the table: no numberOfItems, no sections.
    const int sections = numberOfItems ? std::max(0, numberOfSections ? numberOfSections() : 1) : 0;
    if (m_countAll || sections != int(m_counts.size())) {
        m_counts.assign(sections, 0);
        for (int s = 0; s < sections; ++s)
            m_counts[s] = std::max(0, numberOfItems(s));
    } else {
        for (int s : m_dirtySections)
            if (s >= 0 && s < sections)
                m_counts[s] = std::max(0, numberOfItems(s));
    }
    m_countAll = false;
    m_dirtySections.clear();

    // The width the view was given, as on the phone: its frame, not what a
    // scroll bar would leave of it.
    const double w = width();
    const double avail = w - sectionInset.left() - sectionInset.right();
    // As many items as fit with the minimum spacing, at least 1: width 320, no insets, items 50,
    // spacing 10 gives 330 / 60, so 5.
    const int perLine = std::max(
        1, int((avail + minimumInteritemSpacing) / (itemSize.width() + minimumInteritemSpacing)));
    // Leftover width spread between items: (320 - 250) / 4 = 17.5; with one item to a line it sits
    // at the left inset.
    const double spacing = perLine > 1 ? (avail - perLine * itemSize.width()) / (perLine - 1) : 0;
    double y = 0;
    for (int s = 0; s < sections; ++s) {
        if (headerReferenceSize.height() > 0)
            out.push_back(Slot{Kind::Header, IndexPath{s, -1}, QRectF(0, y, w, headerReferenceSize.height())});
        // The header takes height even with no view; the slot exists only for a positive height.
        y += std::max(0.0, headerReferenceSize.height()) + sectionInset.top();
        const int n = m_counts[s];
        for (int i = 0; i < n; ++i) {
            const int line = i / perLine;
            const int col = i % perLine;
            const QPointF at(sectionInset.left() + col * (itemSize.width() + spacing),
                             y + line * (itemSize.height() + minimumLineSpacing));
            out.push_back(Slot{Kind::Cell, IndexPath{s, i}, QRectF(at, itemSize)});
        }
        // Lines round up: 7 items at 5 to a line make 2 lines, 2 × 50 + 10 = 110 points high.
        const int lines = (n + perLine - 1) / perLine;
        if (lines > 0)
            y += lines * itemSize.height() + (lines - 1) * minimumLineSpacing;
        y += sectionInset.bottom();
    }
    // Slots were pushed in order of their tops, as slotRange needs.
    contentSize = QSizeF(w, y);
}

QWidget *CollectionView::viewForSlot(const Slot &slot)
{
    switch (slot.kind) {
    case Kind::Cell:
        return cellForItem ? cellForItem(slot.path) : nullptr;
    case Kind::Header:
        return viewForHeader ? viewForHeader(slot.path.section) : nullptr;
    // Collection slots are only headers and cells, so other kinds give no view.
    default:
        return nullptr;
    }
}

void CollectionView::selectPath(IndexPath path)
{
    // Nothing happens when no delegate is set.
    if (didSelectItem)
        didSelectItem(path);
}

void CollectionView::selectItem(IndexPath path)
{
    // A call from code selects just as a tap does.
    selectPath(path);
}
