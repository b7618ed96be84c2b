#pragma once
// The row of a mission kind on the home tab: picture, title, description
// and a detail label, laid out by the form "TableViewCell". Draws grey
// lines along its top and bottom edges.
#include <QPointer>

#include "common/views/FormCell.h"

class ImageView;
class Label;

namespace Ui {
class TableViewCell;
}

class TableViewCell : public FormCell<Ui::TableViewCell>
{
    Q_OBJECT
public:
    // A new cell built from its form.
    static TableViewCell *fromNib(QWidget *parent = nullptr);

    // Outlets.
    QPointer<Label> task_name;
    QPointer<Label> tast_content;
    QPointer<ImageView> image_view;
    QPointer<Label> Detail_lable;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit TableViewCell(QWidget *parent);
    void layoutLines();

    QPointer<QWidget> m_bottomLine;
};
