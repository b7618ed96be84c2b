#include "platform/ScrollView.h"

#include "platform/Controls.h"
#include "platform/ScrollDrag.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The phone's scroll indicator: a thin rounded bar laid over the right edge
// of the content, with no groove and no arrows. A desktop scroll bar would
// take its width from content laid out for the whole screen width (the
// right edge of rows, captions and pictures would be cut); this one takes
// none. It takes no mouse input either (ScrollView), so that a click at the
// content's right edge reaches the content instead of paging the view;
// wheel and drag scroll the view.
class IndicatorStyle : public QProxyStyle
{
public:
    static constexpr int kExtent = 7;

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        switch (metric) {
        case PM_ScrollBarExtent:
        case PM_ScrollView_ScrollBarOverlap: return kExtent;
        case PM_ScrollBarSliderMin: return 36;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        if (control != CC_ScrollBar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (!bar || bar->minimum >= bar->maximum)
            return;
        QRectF knob = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
        knob = bar->orientation == Qt::Vertical ? knob.adjusted(2, 1, -2, -1) : knob.adjusted(1, 2, -1, -2);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0, 0, 0, 90));
        const double radius = std::min(knob.width(), knob.height()) / 2;
        painter->drawRoundedRect(knob, radius, radius);
        painter->restore();
    }
};

QStyle *indicatorStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new IndicatorStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

ScrollView::ScrollView(QWidget *parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setWidget(m_content);
    setWidgetResizable(false);
    m_content->setAttribute(Qt::WA_StyledBackground, true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The indicators are drawn over the content and let every click
    // through to it, along with the area each bar is laid in.
    for (QScrollBar *bar : {verticalScrollBar(), horizontalScrollBar()}) {
        bar->setStyle(indicatorStyle());
        bar->setAttribute(Qt::WA_TransparentForMouseEvents);
        bar->parentWidget()->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    ScrollDrag::install();
}

ScrollView::ScrollView(QWidget *parent, double x, double y, double w, double h)
    : ScrollView(parent)
{
    ui::setFrame(this, x, y, w, h);
    show();
}

void ScrollView::setContentSize(double w, double h)
{
    m_contentSize = QSizeF(w, h);
    m_content->resize(qMax(int(w), viewport()->width()), qMax(int(h), viewport()->height()));
}

void ScrollView::setBackgroundColor(const QColor &c)
{
    setProperty("backgroundColor", c);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, c);
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(c.alpha() > 0);
}

void ScrollView::setShowsScrollIndicators(bool on)
{
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void ScrollView::resizeEvent(QResizeEvent *e)
{
    QScrollArea::resizeEvent(e);
    m_content->resize(qMax(int(m_contentSize.width()), viewport()->width()),
                      qMax(int(m_contentSize.height()), viewport()->height()));
    queueHiddenEdges();
}

void ScrollView::moveEvent(QMoveEvent *e)
{
    QScrollArea::moveEvent(e);
    queueHiddenEdges();
}

void ScrollView::showEvent(QShowEvent *e)
{
    QScrollArea::showEvent(e);
    watchSurroundings();
    updateHiddenEdges();
}

void ScrollView::wheelEvent(QWheelEvent *e)
{
    QScrollBar *across = horizontalScrollBar();
    QScrollBar *down = verticalScrollBar();
    const QPoint delta = e->angleDelta();
    if (down->maximum() <= down->minimum() && across->maximum() > across->minimum() &&
        std::abs(delta.y()) > std::abs(delta.x())) {
        // A strip that scrolls sideways only: the wheel of a desktop mouse
        // turns it, down moving it on as down moves a list on.
        const int step = across->singleStep() * QApplication::wheelScrollLines();
        across->setValue(across->value() - delta.y() * step / 120);
        e->accept();
        return;
    }
    QScrollArea::wheelEvent(e);
}

namespace {
// The viewport of a scroll area: what lies in it is brought into view by
// that area's scrolling.
bool isViewportOfScrollArea(const QWidget *w)
{
    const auto *area = w ? qobject_cast<const QAbstractScrollArea *>(w->parentWidget()) : nullptr;
    return area && area->viewport() == w;
}
} // namespace

void ScrollView::updateHiddenEdges()
{
    m_edgesQueued = false;
    // The span of the view that shows, top and bottom in its own coordinates.
    int top = 0;
    int bottom = height();
    bool nested = false;
    for (const QWidget *w = this; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        if (isViewportOfScrollArea(parent)) {
            nested = true;
            break;
        }
        const int parentTop = mapFrom(parent, QPoint(0, 0)).y();
        top = std::max(top, parentTop);
        bottom = std::min(bottom, parentTop + parent->height());
        // Bars laid over it: later siblings, across the whole width, over
        // one edge but not over all of it (a HUD or an alert's shade is).
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(w)) + 1; i < siblings.size(); ++i) {
            const auto *bar = qobject_cast<const QWidget *>(siblings.at(i));
            if (!bar || bar->isWindow() || !bar->isVisibleTo(parent))
                continue;
            const QRect r(mapFrom(parent, bar->pos()), bar->size());
            if (r.left() > 0 || r.left() + r.width() < width())
                continue;
            const int barBottom = r.top() + r.height();
            if (r.top() <= top && barBottom >= bottom)
                continue;
            if (r.top() > top && r.top() < bottom && barBottom >= bottom)
                bottom = r.top();
            else if (r.top() <= top && barBottom > top && barBottom < bottom)
                top = barBottom;
        }
    }
    const bool shows = !nested && bottom > top;
    const int hiddenTop = shows ? top : 0;
    const int hiddenBottom = shows ? height() - bottom : 0;
    if (hiddenTop == m_hiddenTop && hiddenBottom == m_hiddenBottom)
        return;
    m_hiddenTop = hiddenTop;
    m_hiddenBottom = hiddenBottom;
    applyEdges();
}

void ScrollView::queueHiddenEdges()
{
    // Once the turn's moves are done: a bar over the view may be placed
    // after it.
    if (m_edgesQueued)
        return;
    m_edgesQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (std::exchange(m_rewatch, false))
                watchSurroundings();
            if (m_edgesQueued)
                updateHiddenEdges();
        },
        Qt::QueuedConnection);
}

void ScrollView::watchSurroundings()
{
    for (const QPointer<QWidget> &w : std::exchange(m_watched, {}))
        if (w)
            w->removeEventFilter(this);
    // The parents up to the window, and what lies beside each of them.
    for (QWidget *w = this; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        QWidget *parent = w->parentWidget();
        for (QObject *child : parent->children()) {
            auto *sibling = qobject_cast<QWidget *>(child);
            if (sibling && sibling != w && !sibling->isWindow()) {
                sibling->installEventFilter(this);
                m_watched.append(sibling);
            }
        }
        parent->installEventFilter(this);
        m_watched.append(parent);
    }
}

bool ScrollView::eventFilter(QObject *obj, QEvent *ev)
{
    switch (ev->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
    case QEvent::ChildRemoved:
        if (m_watched.contains(obj))
            queueHiddenEdges();
        break;
    case QEvent::ChildAdded:
    case QEvent::ParentChange:
        // Watched anew once this event is through (not from inside the
        // filters that are running on it).
        if (m_watched.contains(obj)) {
            m_rewatch = true;
            queueHiddenEdges();
        }
        break;
    default: break;
    }
    return QScrollArea::eventFilter(obj, ev);
}

void ScrollView::setEdgeSpace(Qt::Edge edge, int points)
{
    int &space = edge == Qt::TopEdge ? m_spaceTop : m_spaceBottom;
    if (space == std::max(0, points))
        return;
    space = std::max(0, points);
    applyEdges();
}

int ScrollView::edgeSpace(Qt::Edge edge) const
{
    return edge == Qt::TopEdge ? m_spaceTop : m_spaceBottom;
}

void ScrollView::applyEdges()
{
    // The hidden top only moves the content while a header shows there:
    // the screens lay their lists under their top bars on purpose.
    const QMargins margins(0, m_spaceTop > 0 ? m_hiddenTop + m_spaceTop : 0, 0, m_hiddenBottom + m_spaceBottom);
    if (viewportMargins() != margins) {
        QScrollBar *bar = verticalScrollBar();
        const bool atEnd = bar->maximum() > bar->minimum() && bar->value() >= bar->maximum();
        setViewportMargins(margins);
        m_content->resize(qMax(int(m_contentSize.width()), viewport()->width()),
                          qMax(int(m_contentSize.height()), viewport()->height()));
        QEvent layout(QEvent::LayoutRequest); // the scroll range follows the viewport
        QScrollArea::event(&layout);
        viewportMarginsChanged();
        if (atEnd)
            bar->setValue(bar->maximum()); // the last row stays in view
    }
    emit edgesChanged();
}

void ScrollView::setPullable(Qt::Edge edge, bool on)
{
    (edge == Qt::TopEdge ? m_pullableTop : m_pullableBottom) = on;
}

bool ScrollView::canBePulled(Qt::Edge edge) const
{
    const bool pullable = edge == Qt::TopEdge ? m_pullableTop : m_pullableBottom;
    const QScrollBar *bar = verticalScrollBar();
    return pullable && isDragScrollEnabled() && (bouncesVertically() || bar->maximum() > bar->minimum());
}

void ScrollView::reportPull(Qt::Edge edge, double distance)
{
    emit pulling(edge, distance);
}

void ScrollView::reportPullEnd(Qt::Edge edge, double distance)
{
    emit pullReleased(edge, distance);
}
