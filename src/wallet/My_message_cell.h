#pragma once
// One row of the notices list: the notice's title and, below it, its date.
// Built in code at the list's 70-point row height; the screen fills it.
#include <QPointer>
#include <QWidget>

class Label;

class My_message_cell : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kHeight = 70;

    // A new cell with its two labels laid out.
    static My_message_cell *fromNib(QWidget *parent = nullptr);

    // Outlets.
    QPointer<Label> Message_lab; // the title
    QPointer<Label> Year_lab;    // the date

private:
    explicit My_message_cell(QWidget *parent);
};
