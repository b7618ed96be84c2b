#pragma once
// The ledger's fixed header row, built from the form "Detail_Cell": the
// headings of the date, income and expense columns. No behaviour of its own.
#include "common/views/FormCell.h"

namespace Ui {
class Detail_Cell;
}

class Detail_Cell : public FormCell<Ui::Detail_Cell>
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("Detail_Cell");

    static Detail_Cell *fromNib(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    explicit Detail_Cell(QWidget *parent);
};
