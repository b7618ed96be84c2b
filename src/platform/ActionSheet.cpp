/*
 * Draws and lays out the action sheet and routes its taps. All sheets share one registry kept
 * here, through which visibleSheets, topSheet and dismissAll reach them. The constructor orders
 * the buttons destructive, others, cancel and records the indices of the first and last; panelRect
 * sizes the panel from that order, buttonRect places each button inside it, and paintEvent draws
 * from the same rects.
 */
#include "platform/ActionSheet.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// A function-local static builds the registry on first use, before any sheet is constructed with
// it.
ModalOverlay::Registry &shown()
{
    static ModalOverlay::Registry list;
    return list;
}
constexpr int kMargin = 8;
constexpr int kButtonHeight = 57;
constexpr int kGap = 8; // between the group and the cancel button
} // namespace

ActionSheet::ActionSheet(const QString &title, const QString &cancelButton, const QString &destructiveButton,
                         const QStringList &otherButtons, Callback delegate)
    : ModalOverlay(shown(), title)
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
}

ActionSheet::~ActionSheet() = default;

void ActionSheet::showInView(QWidget *view)
{
    presentOver(view, QStringLiteral("action sheet: ") + m_title + QStringLiteral(" / ")
                          + m_buttons.join(QLatin1Char('|')));
}

void ActionSheet::buttonTapped(int index)
{
    // The delegate is moved into a local before it runs, so it stays alive through the call even
    // if the sheet is destroyed during it.
    auto delegate = std::move(m_delegate);
    if (delegate)
        delegate(*this, index);
}

QList<ActionSheet *> ActionSheet::visibleSheets()
{
    return visibleAs<ActionSheet>(shown());
}

ActionSheet *ActionSheet::topSheet()
{
    return topAs<ActionSheet>(shown());
}

void ActionSheet::dismissAll()
{
    dismissAllIn(shown());
}

int ActionSheet::titleHeight() const
{
    return m_title.isEmpty() ? 0 : 44;
}

QRect ActionSheet::panelRect() const
{
    // Example: a title, a destructive button, two others and cancel give 44 + 3×57 + 8 + 57 = 280,
    // placed 8 above the bottom edge.
    const int groupCount = int(m_buttons.size()) - (m_cancel >= 0 ? 1 : 0);
    int h = titleHeight() + groupCount * kButtonHeight;
    if (m_cancel >= 0)
        h += kGap + kButtonHeight;
    return QRect(kMargin, height() - kMargin - h, width() - 2 * kMargin, h);
}

QRect ActionSheet::buttonRect(int index) const
{
    const QRect panel = panelRect();
    // The cancel button fills the panel's last 57 pixels; the others stack under the title in
    // index order.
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
    // The grouped background stops kGap above the cancel button, which gets its own white rounded
    // rect.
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
