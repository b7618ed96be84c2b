/*
 * Reads and rewrites single parts of a view's frame. Each call reads the whole frame through
 * ui::frame, changes one value and writes all four values back through ui::setFrame. A null view
 * reads as an empty rectangle: every getter then returns 0 and every setter does nothing.
 */
#include "common/views/ViewFrame.h"

#include "platform/Controls.h"

namespace ViewFrame {

namespace {
// Every setter ends here, so this check makes them all do nothing for a null view.
void place(QWidget *view, double x, double y, double w, double h)
{
    if (view)
        ui::setFrame(view, x, y, w, h);
}
QRectF frameOf(const QWidget *view)
{
    return view ? ui::frame(view) : QRectF();
}
} // namespace

double x(const QWidget *view) { return frameOf(view).x(); }
double y(const QWidget *view) { return frameOf(view).y(); }
double width(const QWidget *view) { return frameOf(view).width(); }
double height(const QWidget *view) { return frameOf(view).height(); }
QSizeF size(const QWidget *view) { return frameOf(view).size(); }
// The centre is the origin plus half the size: x 10 with width 40 gives 30.
double centerX(const QWidget *view) { return frameOf(view).center().x(); }
double centerY(const QWidget *view) { return frameOf(view).center().y(); }
// QRectF::right() is x + width here, so x 10 with width 40 gives 50.
double maxX(const QWidget *view) { return frameOf(view).right(); }
double maxY(const QWidget *view) { return frameOf(view).bottom(); }

void setX(QWidget *view, double v)
{
    const QRectF f = frameOf(view);
    place(view, v, f.y(), f.width(), f.height());
}

void setY(QWidget *view, double v)
{
    const QRectF f = frameOf(view);
    place(view, f.x(), v, f.width(), f.height());
}

void setWidth(QWidget *view, double v)
{
    const QRectF f = frameOf(view);
    place(view, f.x(), f.y(), v, f.height());
}

void setHeight(QWidget *view, double v)
{
    const QRectF f = frameOf(view);
    place(view, f.x(), f.y(), f.width(), v);
}

void setSize(QWidget *view, const QSizeF &s)
{
    const QRectF f = frameOf(view);
    place(view, f.x(), f.y(), s.width(), s.height());
}

// The origin moves back by half the width: width 40 and a centre of 100 put x at 80, with the size
// kept.
void setCenterX(QWidget *view, double v)
{
    const QRectF f = frameOf(view);
    place(view, v - f.width() / 2, f.y(), f.width(), f.height());
}

void setCenterY(QWidget *view, double v)
{
    const QRectF f = frameOf(view);
    place(view, f.x(), v - f.height() / 2, f.width(), f.height());
}

// Only the origin moves: width 40 and a right edge at 200 give x 160.
void setMaxX(QWidget *view, double v)
{
    const QRectF f = frameOf(view);
    place(view, v - f.width(), f.y(), f.width(), f.height());
}

void setMaxY(QWidget *view, double v)
{
    const QRectF f = frameOf(view);
    place(view, f.x(), v - f.height(), f.width(), f.height());
}

} // namespace ViewFrame
