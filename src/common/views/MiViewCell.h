#pragma once
// A one-label row of the netflow execution screen, laid out by the form
// "MiViewCell". The screen fills the label.
#include <QPointer>
#include <QWidget>

class Label;

namespace Ui {
class MiViewCell;
}

class MiViewCell : public QWidget
{
    Q_OBJECT
public:
    // A new cell built from its form.
    static MiViewCell *fromNib(QWidget *parent = nullptr);
    ~MiViewCell() override;

    // Outlet.
    QPointer<Label> UserName_Lable;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit MiViewCell(QWidget *parent);
    Ui::MiViewCell *m_ui = nullptr;
};
