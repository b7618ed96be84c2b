/*
 * Shows a picture with a caption for a fixed time. It keeps a guarded pointer to the latest
 * picture, so that show can replace it and isShown can ask whether it is still in a view.
 */
#include "missions/freetrial/EmptyListNotice.h"

#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Images.h"
#include "platform/Window.h"

void EmptyListNotice::show(QWidget *view, qint64 ms)
{
    if (m_notice)
        ui::removeFromSuperview(m_notice);
    const QSize screen = Window::screenSize();
    const double w = screen.width();
    const double h = screen.height();
    // A square a quarter of the screen wide, centred across the screen and starting at its
    // vertical middle. On a 400-point-wide screen this gives x = 150 and side 100.
    auto *picture = new ImageView(view, 3 * w / 8, h / 2, w / 4, w / 4, Images::named(QStringLiteral("空页")));
    picture->setObjectName(QStringLiteral("emptyNotice"));
    auto *label = new Label(picture, -10, 80, w / 4, 30, QStringLiteral("列表为空"));
    label->setFont(ui::systemFont(13));
    label->setTextColor(ui::rgb(0.59, 0.60, 0.62));
    label->setAlignment(Qt::AlignCenter);
    label->setNumberOfLines(0);
    picture->show();
    picture->raise();
    m_notice = picture;
    QPointer<ImageView> shown = picture;
    // The timer holds only a guarded pointer, so a picture that was already destroyed is left
    // alone.
    Clock::singleShot(ms, [shown] {
        if (shown)
            ui::removeFromSuperview(shown);
    });
}

bool EmptyListNotice::isShown() const
{
    return m_notice && m_notice->parentWidget() != nullptr;
}
