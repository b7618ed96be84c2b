#pragma once
// The keyword row of the netflow execution screen: a caption, the word to
// search (or the link, password text or address to open) and a red-framed
// "copy" hint, laid out by the form "Do_task_Cope_Cell".
#include <QPointer>

#include "common/views/FormCell.h"

class Label;

namespace Ui {
class Do_task_Cope_Cell;
}

class Do_task_Cope_Cell : public FormCell<Ui::Do_task_Cope_Cell>
{
    Q_OBJECT
public:
    static constexpr const char *kReuseIdentifier = "Do_task_Cope_Cell";
    // The caption the form shows where the screen sets none.
    static QString defaultCaption();

    static Do_task_Cope_Cell *fromNib(QWidget *parent = nullptr);

    // Outlets.
    QPointer<Label> One_lab;   // the keyword
    QPointer<Label> Two_lab;   // the copy hint, framed in red
    QPointer<Label> Task_Word; // caption

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit Do_task_Cope_Cell(QWidget *parent);
};
