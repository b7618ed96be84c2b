#pragma once
// The picture row of the buyer-show mission detail (form "SKCell").
#include <QPointer>
#include <QWidget>

class ImageView;

namespace Ui {
class SKCell;
}

class SKCell : public QWidget
{
    Q_OBJECT
public:
    static SKCell *fromNib(QWidget *parent = nullptr);
    ~SKCell() override;

    QPointer<ImageView> SK_imge;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit SKCell(QWidget *parent);
    Ui::SKCell *m_ui = nullptr;
};
