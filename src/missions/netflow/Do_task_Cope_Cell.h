#pragma once
// The keyword row of the netflow execution screen: a caption, the word to
// search (or the link, password text or address to open) and a red-framed
// "copy" hint, laid out by the form "Do_task_Cope_Cell".
#include <QPointer>
#include <QWidget>

class Label;

namespace Ui {
class Do_task_Cope_Cell;
}

class Do_task_Cope_Cell : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kReuseIdentifier = "Do_task_Cope_Cell";
    // The caption the form shows where the screen sets none.
    static QString defaultCaption();

    static Do_task_Cope_Cell *fromNib(QWidget *parent = nullptr);
    ~Do_task_Cope_Cell() override;

    // Outlets.
    QPointer<Label> One_lab;   // the keyword
    QPointer<Label> Two_lab;   // the copy hint, framed in red
    QPointer<Label> Task_Word; // caption

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit Do_task_Cope_Cell(QWidget *parent);
    Ui::Do_task_Cope_Cell *m_ui = nullptr;
};
