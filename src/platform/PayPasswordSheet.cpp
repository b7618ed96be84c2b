/*
 * Builds the pay-password overlay once in the constructor and positions everything in layoutPanel
 * from the current size, so showing, hiding the pad and resizing all recompute geometry. Digits
 * arrive through typeDigit from the pad buttons, hardware keys or typeDigits; the sixth locks
 * input and hands the string to the finish handler. Cancel and forgot close the sheet first and
 * then post on the default notification centre, while the owner drives loading, results and
 * hideSheet. A file-local list of weak pointers records shown sheets in show order for
 * visibleSheets and topSheet.
 */
#include "platform/PayPasswordSheet.h"

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/KeyShield.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Window.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// Weak pointers, so a deleted sheet leaves a null entry instead of a dangling one; nulls are
// pruned on the next showInView.
QList<QPointer<PayPasswordSheet>> &sheets()
{
    static QList<QPointer<PayPasswordSheet>> list;
    return list;
}

// Panel height with the pad up; the pad itself takes four rows of kPadRowHeight plus 10, and
// kBoxSize is both the width and the height of one digit box.
constexpr int kPanelHeight = 400;
constexpr int kBoxSize = 44;
constexpr int kPadRowHeight = 54;

// Six boxes side by side; a dot in each box that holds a digit.
class DigitBoxes : public QWidget
{
public:
    explicit DigitBoxes(QWidget *parent)
        : QWidget(parent)
    {
    }
    int filled = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Each box is width / 6 wide: at 264 pixels that is 44, with dots centred at x 22, 66 and
        // so on up to 242.
        const double w = width() / double(PayPasswordSheet::kDigits);
        p.setPen(QPen(QColor(200, 200, 200), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
        for (int i = 1; i < PayPasswordSheet::kDigits; ++i)
            p.drawLine(QPointF(i * w, 0), QPointF(i * w, height()));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // filled is set by refreshBoxes to the number of digits typed so far.
        for (int i = 0; i < filled; ++i)
            p.drawEllipse(QPointF(i * w + w / 2, height() / 2.0), 6, 6);
    }
};

// The turning indicator of the loading display.
class Spinner : public QWidget
{
public:
    explicit Spinner(QWidget *parent)
        : QWidget(parent)
    {
    }
    int phase = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c(width() / 2.0, height() / 2.0);
        // Twelve spokes 30 degrees apart with alpha rising from 0.2 for spoke 0 to about 0.93 for
        // spoke 11; each step of phase rotates them all by 30 degrees, so the bright end turns.
        for (int i = 0; i < 12; ++i) {
            p.save();
            p.translate(c);
            p.rotate((i + phase) * 30.0);
            QColor col(90, 90, 90);
            col.setAlphaF(0.2f + 0.8f * float(i) / 12.0f);
            p.setPen(QPen(col, 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, 8), QPointF(0, 15));
            p.restore();
        }
    }
};
} // namespace

PayPasswordSheet::PayPasswordSheet()
{
    setObjectName(QStringLiteral("PayPasswordSheet"));
    // Strong focus lets keyPressEvent receive digits, Backspace and Esc once showInView calls
    // setFocus.
    setFocusPolicy(Qt::StrongFocus);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("panel"));
    ui::setBackgroundColor(m_panel, ui::rgb(0.95, 0.95, 0.95));

    m_title = new Label(m_panel);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(ui::systemFont(17));

    m_close = new Button(m_panel);
    m_close->setObjectName(QStringLiteral("cancel"));
    m_close->setTitle(QStringLiteral("✕"));
    m_close->setTitleColor(ui::rgb(0.4, 0.4, 0.4));
    m_close->addAction([this] { tapCancel(); });

    m_boxes = new DigitBoxes(m_panel);
    m_boxes->setObjectName(QStringLiteral("digits"));

    m_resultLabel = new Label(m_panel);
    m_resultLabel->setObjectName(QStringLiteral("result"));
    m_resultLabel->setAlignment(Qt::AlignCenter);
    m_resultLabel->hide();

    m_forgot = new Button(m_panel);
    m_forgot->setObjectName(QStringLiteral("forgot"));
    m_forgot->setTitle(QStringLiteral("忘记密码？"));
    m_forgot->setFont(ui::systemFont(14));
    m_forgot->addAction([this] { tapForgot(); });

    m_pad = new QWidget(m_panel);
    m_pad->setObjectName(QStringLiteral("keyboard"));
    ui::setBackgroundColor(m_pad, ui::rgb(0.82, 0.84, 0.86));
    // Telephone order in a three-by-four grid; the empty entry leaves the bottom-left cell blank,
    // and layoutPanel recovers each key's cell from its object name rather than from this list.
    const QStringList keys = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", "⌫"};
    for (int i = 0; i < keys.size(); ++i) {
        if (keys[i].isEmpty())
            continue;
        auto *key = new Button(m_pad);
        key->setTitle(keys[i]);
        key->setTitleColor(Qt::black);
        key->setFont(ui::systemFont(22));
        key->setBackgroundColor(Qt::white);
        key->setCornerRadius(5);
        if (keys[i] == QStringLiteral("⌫")) {
            key->setObjectName(QStringLiteral("key_delete"));
            key->addAction([this] { deleteBackward(); });
        } else {
            const int digit = keys[i].toInt();
            key->setObjectName(QStringLiteral("key_") + keys[i]);
            key->addAction([this, digit] { typeDigit(digit); });
        }
    }

    // The loading layer lives inside the panel over the digit area and covers the boxes while
    // shown.
    m_loadingLayer = new QWidget(m_panel);
    m_loadingLayer->setObjectName(QStringLiteral("loading"));
    ui::setBackgroundColor(m_loadingLayer, ui::rgb(0.95, 0.95, 0.95));
    (new Spinner(m_loadingLayer))->setObjectName(QStringLiteral("spinner"));
    m_loadingLabel = new Label(m_loadingLayer);
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    m_loadingLabel->setTextColor(ui::rgb(0.3, 0.3, 0.3));
    m_loadingLayer->hide();
}

PayPasswordSheet::~PayPasswordSheet()
{
    // A sheet destroyed while loading still has its spin timer registered with the clock; it is
    // cancelled here.
    if (m_spinTimer)
        Clock::instance().cancel(m_spinTimer);
    // Drops this sheet's own entry, covering sheets deleted without going through hideSheet.
    sheets().removeAll(QPointer<PayPasswordSheet>(this));
}

void PayPasswordSheet::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString PayPasswordSheet::title() const
{
    return m_title->text();
}

void PayPasswordSheet::setLoadingText(const QString &text)
{
    m_loadingText = text;
    m_loadingLabel->setText(text);
}

void PayPasswordSheet::setFinishHandler(std::function<void(const QString &)> handler)
{
    m_finish = std::move(handler);
}

void PayPasswordSheet::showInView(QWidget *view)
{
    // The host is the top-level window of view; with no view, or one in no window, it falls back
    // to the application's key window, and with neither the sheet stays parentless and takes the
    // screen size.
    QWidget *host = view ? view->window() : nullptr;
    if (!host)
        host = Application::shared().keyWindow();
    if (host) {
        setParent(host);
        setGeometry(QRect(QPoint(0, 0), host->size()));
    } else {
        resize(Window::screenSize());
    }
    // Null entries left by deleted sheets are pruned before appending, so the list keeps show
    // order.
    sheets().removeAll(QPointer<PayPasswordSheet>());
    sheets().append(this);
    // Laid out here explicitly because setGeometry sends no resize event when the size has not
    // changed.
    layoutPanel();
    show();
    raise();
    // Keys reach the sheet and its pad, nothing under it; the focus goes
    // back where it was when the sheet goes.
    KeyShield::cover(this);
    setFocus();
}

void PayPasswordSheet::hideKeyboard()
{
    m_pad->hide();
    // Without the pad the panel shrinks and stays anchored to the bottom edge.
    layoutPanel();
}

bool PayPasswordSheet::isKeyboardShown() const
{
    return m_pad && !m_pad->isHidden();
}

void PayPasswordSheet::startLoading()
{
    // A second call while loading is ignored, so only one spin timer is scheduled.
    if (m_loading)
        return;
    m_loading = true;
    m_loadingLayer->show();
    m_loadingLayer->raise();
    QPointer<PayPasswordSheet> guard(this);
    // Every 100 ms the spinner's phase advances modulo 12; the guard returns at once if the sheet
    // is already gone, and stopLoading and the destructor cancel the timer.
    m_spinTimer = Clock::instance().schedule(
        100,
        [guard] {
            if (!guard)
                return;
            if (auto *s = guard->m_loadingLayer->findChild<QWidget *>(QStringLiteral("spinner"))) {
                static_cast<Spinner *>(s)->phase = (static_cast<Spinner *>(s)->phase + 1) % 12;
                s->update();
            }
        },
        true, this);
}

void PayPasswordSheet::stopLoading()
{
    m_loading = false;
    if (m_spinTimer)
        Clock::instance().cancel(m_spinTimer);
    m_spinTimer = 0;
    m_loadingLayer->hide();
}

void PayPasswordSheet::showSuccess(const QString &text)
{
    // A result also ends loading; the result label takes the place of the boxes, and nothing here
    // shows the boxes again.
    stopLoading();
    m_resultLabel->setTextColor(ui::rgb(0.1, 0.6, 0.2));
    m_resultLabel->setText(QStringLiteral("✓ ") + text);
    m_resultLabel->show();
    m_boxes->hide();
}

void PayPasswordSheet::showFailure(const QString &text)
{
    stopLoading();
    m_resultLabel->setTextColor(ui::rgb(0.85, 0.1, 0.1));
    m_resultLabel->setText(QStringLiteral("✕ ") + text);
    m_resultLabel->show();
    m_boxes->hide();
}

void PayPasswordSheet::hideSheet()
{
    // A second call does nothing, so an owner's hideSheet after tapCancel is harmless.
    if (m_closed)
        return;
    m_closed = true;
    stopLoading();
    sheets().removeAll(QPointer<PayPasswordSheet>(this));
    hide();
    // Detaching removes the sheet from the window at once and makes isShown report false; deletion
    // waits for the event loop.
    setParent(nullptr);
    deleteLater();
}

bool PayPasswordSheet::isShown() const
{
    return !m_closed && parentWidget() && !isHidden();
}

void PayPasswordSheet::typeDigit(int digit)
{
    // Input is dropped once the sheet is closed or finished, for values outside 0 to 9, and beyond
    // six digits.
    if (m_closed || m_finished || digit < 0 || digit > 9 || m_digits.size() >= kDigits)
        return;
    m_digits.append(QChar(u'0' + digit));
    refreshBoxes();
    if (m_digits.size() == kDigits) {
        // m_finished also blocks deleting, cancel, forgot and Esc, and with the handler moved out
        // it can run at most once per sheet.
        m_finished = true;
        // From here the owner acts on the digits (a withdrawal goes out
        // moments later): closing now would tell the member it was called
        // off. The sheet stays until its owner hides it.
        m_close->setEnabled(false);
        m_forgot->setEnabled(false);
        // The handler may hide (and so release) the sheet: take it out first.
        auto finish = std::move(m_finish);
        m_finish = nullptr;
        // Example: typing 1, 2, 3, 4, 5, 6 calls the handler with "123456".
        if (finish)
            finish(m_digits);
    }
}

void PayPasswordSheet::typeDigits(const QString &digits)
{
    // Non-digit characters are skipped, so "12-34 56" types 1, 2, 3, 4, 5, 6.
    for (QChar c : digits)
        if (c.isDigit())
            typeDigit(c.digitValue());
}

void PayPasswordSheet::deleteBackward()
{
    if (m_closed || m_finished || m_digits.isEmpty())
        return;
    m_digits.chop(1);
    refreshBoxes();
}

void PayPasswordSheet::tapCancel()
{
    if (m_closed || m_finished)
        return;
    // The sheet is off screen before it announces, so observers already see it closed; the guard
    // skips the post if the sheet no longer exists.
    QPointer<PayPasswordSheet> guard(this);
    hideSheet();
    if (guard)
        announce(kCancelNotification);
}

void PayPasswordSheet::tapForgot()
{
    if (m_closed || m_finished)
        return;
    QPointer<PayPasswordSheet> guard(this);
    // Forgot goes through tapCancel, so observers get the cancel notification first and the forgot
    // one second, both naming the same sheet.
    tapCancel();
    if (guard)
        announce(kForgotNotification);
}

void PayPasswordSheet::announce(const char *name)
{
    QVariantMap info;
    // The pointer stays a live object during delivery because post runs the handlers synchronously
    // and hideSheet only schedules deletion.
    info.insert(QStringLiteral("sheet"), QVariant::fromValue<QObject *>(this));
    NotificationCenter::defaultCenter().post(QString::fromLatin1(name), info);
}

QList<PayPasswordSheet *> PayPasswordSheet::visibleSheets()
{
    QList<PayPasswordSheet *> out;
    // Null entries and closed or hidden sheets are skipped; the rest keep show order.
    for (const auto &s : sheets())
        if (s && s->isShown())
            out.append(s);
    return out;
}

PayPasswordSheet *PayPasswordSheet::topSheet()
{
    const auto all = visibleSheets();
    return all.isEmpty() ? nullptr : all.last();
}

void PayPasswordSheet::refreshBoxes()
{
    // m_boxes is always the DigitBoxes built in the constructor, so the cast holds.
    static_cast<DigitBoxes *>(m_boxes.data())->filled = int(m_digits.size());
    m_boxes->update();
}

void PayPasswordSheet::layoutPanel()
{
    const int W = width();
    const int padHeight = isKeyboardShown() ? 4 * kPadRowHeight + 10 : 0;
    // Example: with the pad up the panel is 400 high; without it, 400 − (4 × 54 + 10) = 174.
    const int panelHeight = kPanelHeight - (4 * kPadRowHeight + 10) + padHeight;
    m_panel->setGeometry(0, height() - panelHeight, W, panelHeight);
    m_title->setGeometry(50, 0, W - 100, 50);
    m_close->setGeometry(5, 5, 40, 40);
    const int boxesWidth = kBoxSize * kDigits;
    // The boxes are 6 × 44 = 264 wide and centred: on a 375-wide sheet they start at x 55.
    m_boxes->setGeometry((W - boxesWidth) / 2, 60, boxesWidth, kBoxSize);
    m_resultLabel->setGeometry(10, 60, W - 20, kBoxSize);
    m_forgot->setGeometry(W - 110, 60 + kBoxSize + 8, 100, 24);
    m_pad->setGeometry(0, 60 + kBoxSize + 40, W, padHeight);
    const auto keys = m_pad->findChildren<Button *>(QString(), Qt::FindDirectChildrenOnly);
    // Three keys per row with 6-pixel gaps at both edges and between: on 375 pixels each key is
    // (375 − 24) / 3 = 117 wide.
    const double keyW = (W - 4 * 6) / 3.0;
    for (Button *key : keys) {
        const QString name = key->objectName();
        int index = 0;
        // key_1 to key_9 map to cells 0 to 8, key_0 to 10 and delete to 11; row is index / 3 and
        // column index % 3, so key_0 sits in row 3, column 1, at x 6 + 1 × 123 = 129.
        if (name == QStringLiteral("key_delete"))
            index = 11;
        else if (name == QStringLiteral("key_0"))
            index = 10;
        else
            index = name.mid(4).toInt() - 1;
        const int row = index / 3;
        const int col = index % 3;
        ui::setFrame(key, 6 + col * (keyW + 6), 6 + row * kPadRowHeight, keyW, kPadRowHeight - 6);
    }
    // The layer spans y 50 to 154 inside the panel, covering the boxes and the forgot button, with
    // the spinner and text side by side near the centre.
    m_loadingLayer->setGeometry(0, 50, W, 60 + kBoxSize);
    if (auto *spinner = m_loadingLayer->findChild<QWidget *>(QStringLiteral("spinner")))
        spinner->setGeometry(W / 2 - 60, 10, 40, 40);
    m_loadingLabel->setGeometry(W / 2 - 15, 10, 120, 40);
}

void PayPasswordSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Translucent black over the whole host behind the panel.
    p.fillRect(rect(), QColor(0, 0, 0, 100));
}

void PayPasswordSheet::keyPressEvent(QKeyEvent *e)
{
    const QString text = e->text();
    // Single-character digit text is checked before key codes, so number-row and keypad digits
    // both type; unhandled keys go on to QWidget.
    if (text.size() == 1 && text[0].isDigit()) {
        typeDigit(text[0].digitValue());
        return;
    }
    if (e->key() == Qt::Key_Backspace) {
        deleteBackward();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        tapCancel();
        return;
    }
    QWidget::keyPressEvent(e);
}

void PayPasswordSheet::resizeEvent(QResizeEvent *)
{
    // Any size change re-runs the layout so the panel stays bottom-anchored at the new width.
    layoutPanel();
}
