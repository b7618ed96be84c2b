#pragma once
// Direct accessors for the parts of a view's frame, in points. Each setter
// changes only its own part and keeps the rest of the frame (or of the
// centre) as it was.
#include <QSizeF>

class QWidget;

namespace ViewFrame {

double x(const QWidget *view);
void setX(QWidget *view, double x);
double y(const QWidget *view);
void setY(QWidget *view, double y);
double width(const QWidget *view);
void setWidth(QWidget *view, double width);
double height(const QWidget *view);
void setHeight(QWidget *view, double height);
QSizeF size(const QWidget *view);
void setSize(QWidget *view, const QSizeF &size);

// The centre's x and y.
double centerX(const QWidget *view);
void setCenterX(QWidget *view, double centerX);
double centerY(const QWidget *view);
void setCenterY(QWidget *view, double centerY);

// The largest x (origin x + width) and y (origin y + height). The setters
// move the view so that its right (bottom) edge lies at the value.
double maxX(const QWidget *view);
void setMaxX(QWidget *view, double maxX);
double maxY(const QWidget *view);
void setMaxY(QWidget *view, double maxY);

} // namespace ViewFrame
