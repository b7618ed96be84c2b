/*
 * Shows a spinner overlay over a view, which takes the view's mouse and keyboard input while it
 * shows. showHUDAddedTo creates the overlay as a child covering the view and records it in a list
 * of guarded pointers. removeFromSuperview takes it out of that list and detaches it before
 * deleting it later. visibleHuds and hudOver read the same list, so an overlay counts only while
 * it is alive and still has a parent.
 */
#include "platform/Hud.h"

#include "platform/KeyShield.h"

#include <QPainter>
#include <QPainterPath>

namespace {
QList<QPointer<Hud>> &huds()
{
    static QList<QPointer<Hud>> list;
    return list;
}
} // namespace

Hud::Hud(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

Hud *Hud::showHUDAddedTo(QWidget *view, bool)
{
    if (!view)
        return nullptr;
    auto *h = new Hud(view);
    h->setGeometry(view->rect());
    h->show();
    h->raise();
    // Entries whose Hud was already destroyed are null here; dropping them first keeps the list
    // from growing with dead pointers.
    huds().removeAll(QPointer<Hud>());
    huds().append(h);
    // The keyboard is blocked where the mouse is: Space or Return on the
    // button that was just tapped does not tap it again under the spinner.
    KeyShield::cover(h);
    return h;
}

void Hud::removeFromSuperview()
{
    huds().removeAll(QPointer<Hud>(this));
    hide();
    // Without a parent it leaves visibleHuds and hudOver at once, before the deferred deletion
    // runs.
    setParent(nullptr);
    deleteLater();
}

QList<Hud *> Hud::visibleHuds()
{
    QList<Hud *> out;
    for (const auto &h : huds())
        if (h && h->parentWidget())
            out.append(h);
    return out;
}

Hud *Hud::hudOver(const QWidget *view)
{
    for (Hud *h : visibleHuds())
        if (h->parentWidget() == view)
            return h;
    return nullptr;
}

void Hud::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(width() / 2.0 - 37, height() / 2.0 - 37, 74, 74);
    QPainterPath path;
    path.addRoundedRect(box, 10, 10);
    p.fillPath(path, QColor(0, 0, 0, 180));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = box.center();
    for (int i = 0; i < 12; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 30.0);
        QColor col = Qt::white;
        // The twelve spokes, 30° apart, fade from alpha 0.25 at i = 0 up to about 0.94 at i = 11.
        col.setAlphaF(0.25f + 0.75f * float(i) / 12.0f);
        p.setPen(QPen(col, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, 9), QPointF(0, 16));
        p.restore();
    }
}
