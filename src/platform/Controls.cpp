#include "platform/Controls.h"

#include "platform/Images.h"
#include "platform/ScrollDrag.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

QColor rgb(double r, double g, double b, double a)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

QFont font(const QString &family, double size)
{
    QFont f(family);
    f.setPixelSize(qMax(1, int(size + 0.5)));
    return f;
}

QFont systemFont(double size)
{
    QFont f;
    f.setPixelSize(qMax(1, int(size + 0.5)));
    return f;
}

QFont boldSystemFont(double size)
{
    QFont f = systemFont(size);
    f.setBold(true);
    return f;
}

void setFrame(QWidget *w, double x, double y, double width, double height)
{
    // Points are device-independent pixels; a hairline (0.5 points) still
    // takes one pixel instead of vanishing.
    auto len = [](double v) { return v > 0 ? qMax(1, qRound(v)) : 0; };
    w->setGeometry(QRect(qRound(x), qRound(y), len(width), len(height)));
}

QRectF frame(const QWidget *w)
{
    return QRectF(w->geometry());
}

void setBackgroundColor(QWidget *w, const QColor &c)
{
    if (auto *l = qobject_cast<Label *>(w))
        return l->setBackgroundColor(c);
    if (auto *b = qobject_cast<Button *>(w))
        return b->setBackgroundColor(c);
    if (auto *s = qobject_cast<ScrollView *>(w))
        return s->setBackgroundColor(c);
    if (auto *i = qobject_cast<ImageView *>(w))
        return i->setBackgroundColor(c);
    w->setAttribute(Qt::WA_StyledBackground, true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    w->setAutoFillBackground(c.alpha() > 0);
    w->setProperty("backgroundColor", c);
}

QColor backgroundColor(const QWidget *w)
{
    if (auto *b = qobject_cast<const Button *>(w))
        return b->backgroundColor();
    const QVariant v = w->property("backgroundColor");
    return v.isValid() ? v.value<QColor>() : QColor(Qt::transparent);
}

void setCornerRadius(QWidget *w, double radius)
{
    if (auto *b = qobject_cast<Button *>(w))
        return b->setCornerRadius(radius);
    if (auto *i = qobject_cast<ImageView *>(w))
        return i->setCornerRadius(radius);
    w->setProperty("cornerRadius", radius);
    if (radius <= 0) {
        w->clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(w->rect()), radius, radius);
    w->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void setBorder(QWidget *w, double width, const QColor &color)
{
    if (auto *b = qobject_cast<Button *>(w))
        return b->setBorder(width, color);
    if (auto *i = qobject_cast<ImageView *>(w))
        return i->setBorder(width, color);
    if (auto *l = qobject_cast<Label *>(w))
        l->setBorder(width, color);
    w->setProperty("borderWidth", width);
    w->setProperty("borderColor", color);
}

void setTag(QWidget *w, int tag)
{
    w->setProperty("tag", tag);
}

int tag(const QWidget *w)
{
    return w->property("tag").toInt();
}

QWidget *viewWithTag(QWidget *root, int t)
{
    if (!root)
        return nullptr;
    if (tag(root) == t)
        return root;
    const auto children = root->findChildren<QWidget *>();
    for (QWidget *c : children)
        if (tag(c) == t)
            return c;
    return nullptr;
}

void removeFromSuperview(QWidget *w)
{
    if (!w)
        return;
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

void removeAllSubviews(QWidget *w)
{
    const auto kids = w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *k : kids)
        removeFromSuperview(k);
}

} // namespace ui

// ---- Label

Label::Label(QWidget *parent)
    : QLabel(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
    // Texts come from the server and the member (nicknames, numbers, codes):
    // shown as they are, never read as markup that styles or loads files.
    setTextFormat(Qt::PlainText);
    // A label only shows its text: a press on it, styled (rich) text
    // included, goes on to the row, card or button under it. A label that
    // offers links or selection sets its own interaction flags.
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFont(ui::systemFont(17));
    restyle();
}

Label::Label(QWidget *parent, double x, double y, double w, double h, const QString &text)
    : Label(parent)
{
    ui::setFrame(this, x, y, w, h);
    setText(text);
    show();
}

void Label::setTextColor(const QColor &c)
{
    m_textColor = c;
    restyle();
}

void Label::setBackgroundColor(const QColor &c)
{
    m_background = c;
    setProperty("backgroundColor", c);
    restyle();
}

void Label::setNumberOfLines(int n)
{
    setWordWrap(n != 1);
}

void Label::setBorder(double width, const QColor &color)
{
    m_borderWidth = width;
    m_borderColor = color;
    update();
}

QString Label::shownText() const
{
    const QString full = text();
    if (wordWrap() || textFormat() != Qt::PlainText || full.contains(QLatin1Char('\n')))
        return full;
    const int room = contentsRect().width() - 2 * margin();
    const QFontMetrics fm = fontMetrics();
    if (fm.horizontalAdvance(full) <= room)
        return full;
    return fm.elidedText(full, Qt::ElideRight, room);
}

void Label::paintEvent(QPaintEvent *e)
{
    const QString shown = shownText();
    if (shown == text()) {
        QLabel::paintEvent(e);
    } else {
        // The plain text as QLabel draws it, with the end that does not fit
        // replaced by "…" instead of cut off at the edge.
        QPainter p(this);
        drawFrame(&p);
        p.setPen(palette().color(foregroundRole()));
        p.drawText(contentsRect().adjusted(margin(), margin(), -margin(), -margin()), int(alignment()), shown);
    }
    if (m_borderWidth <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_borderColor, m_borderWidth));
    p.setBrush(Qt::NoBrush);
    const double half = m_borderWidth / 2;
    const double radius = qMax(0.0, property("cornerRadius").toDouble() - half);
    p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius, radius);
}

void Label::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    const double radius = property("cornerRadius").toDouble();
    if (radius > 0)
        ui::setCornerRadius(this, radius);
}

void Label::restyle()
{
    // Palettes, not style sheets: a style sheet per label makes every screen
    // slow to build and paint.
    // A screen often sets the colour the label already has: leave the palette
    // alone then (setting it re-polishes the label and its children).
    QPalette pal = palette();
    const bool fill = m_background.alpha() > 0;
    if (pal.isBrushSet(QPalette::Active, QPalette::WindowText) && pal.isBrushSet(QPalette::Active, QPalette::Window)
        && pal.color(QPalette::WindowText) == m_textColor && pal.color(QPalette::Window) == m_background
        && autoFillBackground() == fill)
        return;
    pal.setColor(QPalette::WindowText, m_textColor);
    pal.setColor(QPalette::Window, m_background);
    setPalette(pal);
    setAutoFillBackground(fill);
}

// ---- Button

Button::Button(QWidget *parent)
    : QAbstractButton(parent)
{
    setFont(ui::systemFont(15));
    setCursor(Qt::PointingHandCursor);
}

Button::Button(QWidget *parent, double x, double y, double w, double h, const QString &title)
    : Button(parent)
{
    ui::setFrame(this, x, y, w, h);
    setText(title);
    show();
}

QString Button::imageName() const
{
    return Images::nameOf(m_image);
}

void Button::addAction(std::function<void()> action)
{
    connect(this, &QAbstractButton::clicked, this, [action] {
        if (action)
            action();
    });
}

void Button::tap()
{
    if (isEnabled())
        click();
}

void Button::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    if (m_radius > 0)
        p.setClipPath(clip);
    if (m_background.alpha() > 0)
        p.fillRect(rect(), m_background);
    if (!m_backgroundImage.isNull())
        p.drawImage(rect(), m_backgroundImage);
    if (!m_image.isNull()) {
        // Like a button's image: centred, shrunk to fit when larger.
        QSizeF sz = m_image.size();
        if (sz.width() > width() || sz.height() > height())
            sz.scale(size(), Qt::KeepAspectRatio);
        const QRectF r(QPointF((width() - sz.width()) / 2, (height() - sz.height()) / 2), sz);
        p.drawImage(r, m_image);
    }
    if (!text().isEmpty()) {
        QColor c = m_titleColor;
        if (isDown())
            c.setAlphaF(c.alphaF() * 0.5f);
        if (!isEnabled())
            c = QColor(150, 150, 150);
        p.setPen(c);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
    if (m_borderWidth > 0) {
        p.setClipping(false);
        p.setPen(QPen(m_borderColor, m_borderWidth));
        p.setBrush(Qt::NoBrush);
        const double h = m_borderWidth / 2;
        p.drawRoundedRect(QRectF(rect()).adjusted(h, h, -h, -h), m_radius, m_radius);
    }
}

// ---- TextField

TextField::TextField(QWidget *parent)
    : QLineEdit(parent)
{
    setFont(ui::systemFont(17));
    setAttribute(Qt::WA_InputMethodEnabled, true);
    restyle();
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (m_shouldReturn)
            m_shouldReturn(this);
    });
}

TextField::TextField(QWidget *parent, double x, double y, double w, double h)
    : TextField(parent)
{
    ui::setFrame(this, x, y, w, h);
    show();
}

void TextField::setSecureTextEntry(bool secure)
{
    setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setBorderStyle(Border b)
{
    m_border = b;
    restyle();
}

void TextField::setKeyboardType(Keyboard k)
{
    switch (k) {
    case Keyboard::NumberPad:
        setInputMethodHints(Qt::ImhDigitsOnly);
        break;
    case Keyboard::AsciiCapable:
        setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
        break;
    default:
        setInputMethodHints(Qt::ImhNone);
    }
}

void TextField::setBackgroundColor(const QColor &c)
{
    m_background = c;
    restyle();
}

void TextField::resignFirstResponder()
{
    clearFocus();
}

void TextField::typeText(const QString &text)
{
    setFocus();
    setText(text);
    emit textEdited(text);
}

void TextField::restyle()
{
    setFrame(m_border == Border::RoundedRect);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, m_background.alpha() > 0 || m_border == Border::RoundedRect
                                     ? (m_background.alpha() > 0 ? m_background : QColor(Qt::white))
                                     : QColor(Qt::transparent));
    setPalette(pal);
}

// ---- ImageView

ImageView::ImageView(QWidget *parent)
    : QWidget(parent)
{
}

ImageView::ImageView(QWidget *parent, double x, double y, double w, double h, const QImage &image)
    : ImageView(parent)
{
    ui::setFrame(this, x, y, w, h);
    m_image = image;
    show();
}

void ImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

QString ImageView::imageName() const
{
    return Images::nameOf(m_image);
}

void ImageView::tap()
{
    if (m_interaction && m_onTap)
        m_onTap();
}

void ImageView::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_interaction && rect().contains(e->position().toPoint())) {
        tap();
        e->accept();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void ImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.setClipPath(clip);
    }
    if (m_background.alpha() > 0)
        p.fillRect(rect(), m_background);
    if (!m_image.isNull())
        p.drawImage(rect(), m_image); // scale to fill, as the platform's default
    if (m_borderWidth > 0) {
        p.setClipping(false);
        p.setPen(QPen(m_borderColor, m_borderWidth));
        const double h = m_borderWidth / 2;
        p.drawRoundedRect(QRectF(rect()).adjusted(h, h, -h, -h), m_radius, m_radius);
    }
}

// ---- ScrollView

namespace {

// The phone's scroll indicator: a thin rounded bar laid over the right edge
// of the content, with no groove and no arrows. A desktop scroll bar would
// take its width from content laid out for the whole screen width (the
// right edge of rows, captions and pictures would be cut); this one takes
// none. Wheel and drag scroll the view; the bar can still be dragged.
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
    verticalScrollBar()->setStyle(indicatorStyle());
    horizontalScrollBar()->setStyle(indicatorStyle());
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
