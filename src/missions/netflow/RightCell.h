#pragma once
// A step row of the netflow execution screen: a caption and its value,
// laid out by the form "RightCell".
#include <QPointer>
#include <QWidget>

class Label;

namespace Ui {
class RightCell;
}

class RightCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kReuseIdentifier = "Rightcell";

    static RightCell *fromNib(QWidget *parent = nullptr);
    ~RightCell() override;

    // Outlets.
    QPointer<Label> One_lal; // caption
    QPointer<Label> Two_lal; // value

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit RightCell(QWidget *parent);
    Ui::RightCell *m_ui = nullptr;
};
