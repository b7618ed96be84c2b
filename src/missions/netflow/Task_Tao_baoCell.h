#pragma once
// A row of the tasks tab: the status title, its description and the number
// of the member's missions in that status, laid out by the form
// "Task_Tao_baoCell".
#include <QPointer>

#include "common/views/FormCell.h"

class Label;

namespace Ui {
class Task_Tao_baoCell;
}

class Task_Tao_baoCell : public FormCell<Ui::Task_Tao_baoCell>
{
    Q_OBJECT
public:
    static Task_Tao_baoCell *fromNib(QWidget *parent = nullptr);

    QPointer<Label> Task_name_lab_1; // the row title
    QPointer<Label> Task_name_lab_3; // the row description
    QPointer<Label> Task_all_type;   // the count

private:
    explicit Task_Tao_baoCell(QWidget *parent);
};
