#pragma once
// Controls of the stand-in UI layer, placed at fixed frames in points:
// labels, buttons, text fields, image views and scroll views (ScrollView.h),
// plus the helpers the screens use on any view (tags, colours, fonts,
// corners).
#include "platform/ScrollView.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace ui {

// Colour from components 0..1 (the platform's colorWithRed:green:blue:alpha:).
QColor rgb(double r, double g, double b, double a = 1.0);
// Fonts by family name and point size; the system font is the default family.
QFont font(const QString &family, double size);
QFont systemFont(double size);
QFont boldSystemFont(double size);

void setFrame(QWidget *w, double x, double y, double width, double height);
QRectF frame(const QWidget *w);
void setBackgroundColor(QWidget *w, const QColor &c);
QColor backgroundColor(const QWidget *w);
// Rounded corners (clipping the content) and borders.
void setCornerRadius(QWidget *w, double radius);
void setBorder(QWidget *w, double width, const QColor &color);

void setTag(QWidget *w, int tag);
int tag(const QWidget *w);
// The view itself or the first descendant carrying the tag.
QWidget *viewWithTag(QWidget *root, int tag);
void removeFromSuperview(QWidget *w);
void removeAllSubviews(QWidget *w);

} // namespace ui

class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    Label(QWidget *parent, double x, double y, double w, double h, const QString &text = {});
    void setTextColor(const QColor &c);
    QColor textColor() const { return m_textColor; }
    void setBackgroundColor(const QColor &c);
    // 0 = any number of lines.
    void setNumberOfLines(int n);
    // A border along the label's edge, rounded as its corners are
    // (ui::setCornerRadius); width 0 draws none.
    void setBorder(double width, const QColor &color);
    double borderWidth() const { return m_borderWidth; }
    QColor borderColor() const { return m_borderColor; }
    // What the member reads on the label: its text, or on one line, when the
    // plain text is wider than the label, its start ended with "…".
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    // Rounded corners follow the label's size.
    void resizeEvent(QResizeEvent *e) override;

private:
    void restyle();
    QColor m_textColor = Qt::black;
    QColor m_background = Qt::transparent;
    double m_borderWidth = 0;
    QColor m_borderColor;
};

// A button with a background colour or picture, an image, a title and one
// or more touch-up-inside actions.
class Button : public QAbstractButton
{
    Q_OBJECT
public:
    explicit Button(QWidget *parent = nullptr);
    Button(QWidget *parent, double x, double y, double w, double h, const QString &title = {});

    void setTitle(const QString &t) { setText(t); update(); }
    QString title() const { return text(); }
    void setTitleColor(const QColor &c) { m_titleColor = c; update(); }
    QColor titleColor() const { return m_titleColor; }
    void setBackgroundColor(const QColor &c) { m_background = c; update(); }
    QColor backgroundColor() const { return m_background; }
    void setImage(const QImage &image) { m_image = image; update(); }
    QImage image() const { return m_image; }
    QString imageName() const;
    void setBackgroundImage(const QImage &image) { m_backgroundImage = image; update(); }
    void setCornerRadius(double r) { m_radius = r; update(); }
    void setBorder(double width, const QColor &c) { m_borderWidth = width; m_borderColor = c; update(); }

    void addAction(std::function<void()> action);
    // The member's tap (touch up inside).
    void tap();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_titleColor = QColor(0, 122, 255);
    QColor m_background = Qt::transparent;
    QImage m_image;
    QImage m_backgroundImage;
    double m_radius = 0;
    double m_borderWidth = 0;
    QColor m_borderColor;
};

class TextField : public QLineEdit
{
    Q_OBJECT
public:
    enum class Border { None, RoundedRect };
    enum class Keyboard { Default, NumberPad, AsciiCapable };

    explicit TextField(QWidget *parent = nullptr);
    TextField(QWidget *parent, double x, double y, double w, double h);
    void setPlaceholder(const QString &p) { setPlaceholderText(p); }
    void setSecureTextEntry(bool secure);
    void setBorderStyle(Border b);
    void setKeyboardType(Keyboard k);
    void setBackgroundColor(const QColor &c);
    void resignFirstResponder();
    // Return key: the delegate's textFieldShouldReturn.
    void setShouldReturn(std::function<bool(TextField *)> fn) { m_shouldReturn = std::move(fn); }
    // Types text as the member would (replaces the field's text).
    void typeText(const QString &text);

private:
    void restyle();
    Border m_border = Border::None;
    QColor m_background = Qt::transparent;
    std::function<bool(TextField *)> m_shouldReturn;
};

class ImageView : public QWidget
{
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);
    ImageView(QWidget *parent, double x, double y, double w, double h, const QImage &image = {});
    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    QString imageName() const;
    void setBackgroundColor(const QColor &c) { m_background = c; update(); }
    void setCornerRadius(double r) { m_radius = r; update(); }
    void setBorder(double width, const QColor &c) { m_borderWidth = width; m_borderColor = c; update(); }
    // Taps reach onTap only when user interaction is on.
    void setUserInteractionEnabled(bool on) { m_interaction = on; }
    void setOnTap(std::function<void()> fn) { m_onTap = std::move(fn); }
    void tap();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QImage m_image;
    QColor m_background = Qt::transparent;
    double m_radius = 0;
    double m_borderWidth = 0;
    QColor m_borderColor;
    bool m_interaction = false;
    std::function<void()> m_onTap;
};
