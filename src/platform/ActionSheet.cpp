#include "platform/ActionSheet.h"

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {
QList<QPointer<ActionSheet>> &shown()
{
    static QList<QPointer<ActionSheet>> list;
    return list;
}
constexpr int kMargin = 8;
constexpr int kButtonHeight = 57;
constexpr int kGap = 8; // between the group and the cancel button
} // namespace

ActionSheet::ActionSheet(const QString &title, const QString &cancelButton, const QString &destructiveButton,
                         const QStringList &otherButtons, Callback delegate)
    : m_title(title)
    , m_delegate(std::move(delegate))
{
    if (!destructiveButton.isEmpty()) {
        m_destructive = int(m_buttons.size());
        m_buttons << destructiveButton;
    }
    m_buttons << otherButtons;
    if (!cancelButton.isEmpty()) {
        m_cancel = int(m_buttons.size());
        m_buttons << cancelButton;
    }
    setAttribute(Qt::WA_DeleteOnClose);
}

ActionSheet::~ActionSheet()
{
    shown().removeAll(QPointer<ActionSheet>(this));
}

void ActionSheet::showInView(QWidget *view)
{
    Window *w = view ? qobject_cast<Window *>(view->window()) : nullptr;
    if (!w)
        w = Application::shared().keyWindow();
    if (w) {
        setParent(w);
        setGeometry(QRect(QPoint(0, 0), w->size()));
    } else {
        resize(Window::screenSize());
    }
    shown().removeAll(QPointer<ActionSheet>());
    shown().append(this);
    qCInfo(lcPlatform).noquote() << "action sheet:" << m_title << "/" << m_buttons.join(QLatin1Char('|'));
    QWidget::show();
    raise();
}

void ActionSheet::tapButton(int index)
{
    if (m_done || index < 0 || index >= m_buttons.size())
        return;
    m_done = true;
    shown().removeAll(QPointer<ActionSheet>(this));
    hide();
    auto delegate = std::move(m_delegate);
    if (delegate)
        delegate(*this, index);
    deleteLater();
}

bool ActionSheet::tapButton(const QString &title)
{
    const int i = m_buttons.indexOf(title);
    if (i < 0)
        return false;
    tapButton(i);
    return true;
}

QList<ActionSheet *> ActionSheet::visibleSheets()
{
    QList<ActionSheet *> out;
    for (const auto &p : shown())
        if (p && !p->m_done)
            out.append(p);
    return out;
}

ActionSheet *ActionSheet::topSheet()
{
    const auto all = visibleSheets();
    return all.isEmpty() ? nullptr : all.last();
}

void ActionSheet::dismissAll()
{
    const auto all = shown();
    shown().clear();
    for (const auto &p : all)
        if (p) {
            p->m_done = true;
            p->hide();
            p->deleteLater();
        }
}

int ActionSheet::titleHeight() const
{
    return m_title.isEmpty() ? 0 : 44;
}

QRect ActionSheet::panelRect() const
{
    const int groupCount = int(m_buttons.size()) - (m_cancel >= 0 ? 1 : 0);
    int h = titleHeight() + groupCount * kButtonHeight;
    if (m_cancel >= 0)
        h += kGap + kButtonHeight;
    return QRect(kMargin, height() - kMargin - h, width() - 2 * kMargin, h);
}

QRect ActionSheet::buttonRect(int index) const
{
    const QRect panel = panelRect();
    if (index == m_cancel)
        return QRect(panel.left(), panel.bottom() + 1 - kButtonHeight, panel.width(), kButtonHeight);
    return QRect(panel.left(), panel.top() + titleHeight() + index * kButtonHeight, panel.width(), kButtonHeight);
}

void ActionSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, 100));
    const QRect panel = panelRect();
    const int groupBottom = m_cancel >= 0 ? panel.bottom() - kButtonHeight - kGap : panel.bottom();
    QPainterPath group;
    group.addRoundedRect(QRectF(panel.left(), panel.top(), panel.width(), groupBottom - panel.top() + 1), 13, 13);
    p.fillPath(group, QColor(248, 248, 248));
    if (!m_title.isEmpty()) {
        QFont tf = font();
        tf.setPixelSize(13);
        p.setFont(tf);
        p.setPen(QColor(143, 143, 143));
        p.drawText(QRect(panel.left(), panel.top(), panel.width(), titleHeight()), Qt::AlignCenter, m_title);
    }
    QFont bf = font();
    bf.setPixelSize(20);
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QRect r = buttonRect(i);
        if (i == m_cancel) {
            QPainterPath c;
            c.addRoundedRect(QRectF(r), 13, 13);
            p.fillPath(c, Qt::white);
        } else if (i > 0 || !m_title.isEmpty()) {
            p.setPen(QColor(200, 200, 200));
            p.drawLine(r.topLeft(), r.topRight());
        }
        QFont f = bf;
        f.setBold(i == m_cancel);
        p.setFont(f);
        p.setPen(i == m_destructive ? QColor(255, 59, 48) : QColor(0, 122, 255));
        p.drawText(r, Qt::AlignCenter, m_buttons[i]);
    }
}

void ActionSheet::mouseReleaseEvent(QMouseEvent *e)
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (buttonRect(i).contains(e->position().toPoint())) {
            tapButton(i);
            return;
        }
    }
}
