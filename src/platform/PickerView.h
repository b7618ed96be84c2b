#pragma once
// A picker of one or more turning columns (components). The data source
// gives the number of columns and rows, each column's width and row height,
// and each row's title or a view of its own; the selected row of each
// column sits in the middle band. A row's view keeps the size its maker gave
// it and is centred in its row; a view without one fills the row. Every column starts on row 0. A member's
// turn (a tap on a row, the mouse wheel, or turnTo() in tests) settles on
// a row and tells didSelectRow; selectRow() from code does not.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class PickerView : public QWidget
{
    Q_OBJECT
public:
    explicit PickerView(QWidget *parent = nullptr);
    PickerView(QWidget *parent, double x, double y, double w, double h);

    std::function<int()> numberOfComponents = [] { return 1; };
    std::function<int(int component)> numberOfRows;
    std::function<double(int component)> widthForComponent;     // default: an equal share
    std::function<double(int component)> rowHeightForComponent; // default: 44
    std::function<QString(int row, int component)> titleForRow;
    // When set, wins over titleForRow: a new widget for the row.
    std::function<QWidget *(int row, int component)> viewForRow;
    std::function<void(int row, int component)> didSelectRow;

    void reloadAllComponents();
    void reloadComponent(int component);
    int selectedRowInComponent(int component) const;
    void selectRow(int row, int component);
    // The member turns a column until it settles on `row`; false when the
    // row does not exist.
    bool turnTo(int row, int component);

    void setShowsSelectionIndicator(bool on) { m_indicator = on; update(); }
    void setBackgroundColor(const QColor &c);

    // What the member sees: the widget of a row (null when the column has
    // no such row) and the row's text (a title, or the text of its label).
    QWidget *rowView(int row, int component) const;
    QString rowText(int row, int component) const;
    int componentCount() const { return int(m_columns.size()); }
    int rowCount(int component) const;

protected:
    void resizeEvent(QResizeEvent *) override;
    void wheelEvent(QWheelEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    struct Column {
        QPointer<QWidget> clip;
        std::vector<QPointer<QWidget>> rows;
        // The size each row's view was given by its maker; invalid for a
        // view that fills its row.
        std::vector<QSize> sizes;
        int selected = 0;
        double x = 0, width = 0, rowHeight = 44;
    };
    void rebuild(int component);
    void layoutColumns();
    void placeRows(int component);
    int columnAt(const QPoint &p) const;

    std::vector<Column> m_columns;
    bool m_indicator = true;
};
