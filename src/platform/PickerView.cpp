/*
 * Column picker driven by std::function callbacks: numberOfComponents and numberOfRows size it,
 * viewForRow or titleForRow supply row widgets, widthForComponent and rowHeightForComponent shape
 * the columns, and didSelectRow hears selections. Each column owns a clip widget holding its rows;
 * the selected row sits in the vertical middle and the others stack above and below by row height.
 * Nothing is built until reloadAllComponents is called, so callers set the callbacks first. Wheel
 * and click change selection through turnTo, which notifies, while selectRow moves silently.
 */
#include "platform/PickerView.h"

#include "platform/Controls.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace {
constexpr double kColumnGap = 5;
constexpr double kDefaultRowHeight = 44;
} // namespace

PickerView::PickerView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
}

PickerView::PickerView(QWidget *parent, double x, double y, double w, double h)
    : PickerView(parent)
{
    ui::setFrame(this, x, y, w, h);
}

void PickerView::setBackgroundColor(const QColor &c)
{
    ui::setBackgroundColor(this, c);
}

void PickerView::reloadAllComponents()
{
    // A missing or negative column count gives zero columns.
    const int count = numberOfComponents ? qMax(0, numberOfComponents()) : 0;
    // Selections carry over by column index, so a reload keeps each column's position; new columns
    // start at row 0 and rebuild clamps any that no longer fit.
    std::vector<int> selected;
    for (const Column &c : m_columns)
        selected.push_back(c.selected);
    // Deleting each clip also deletes the row widgets parented to it.
    for (Column &c : m_columns)
        delete c.clip.data();
    m_columns.assign(size_t(count), Column());
    for (int i = 0; i < count; ++i) {
        m_columns[size_t(i)].selected = i < int(selected.size()) ? selected[size_t(i)] : 0;
        m_columns[size_t(i)].clip = new QWidget(this);
    }
    layoutColumns();
    for (int i = 0; i < count; ++i)
        rebuild(i);
}

void PickerView::reloadComponent(int component)
{
    // An out-of-range index reloads everything, which also picks up a changed column count.
    if (component < 0 || component >= int(m_columns.size())) {
        reloadAllComponents();
        return;
    }
    rebuild(component);
}

int PickerView::rowCount(int component) const
{
    if (component < 0 || component >= int(m_columns.size()))
        return 0;
    return int(m_columns[size_t(component)].rows.size());
}

int PickerView::selectedRowInComponent(int component) const
{
    if (component < 0 || component >= int(m_columns.size()))
        return -1;
    return m_columns[size_t(component)].selected;
}

void PickerView::selectRow(int row, int component)
{
    if (component < 0 || component >= int(m_columns.size()))
        return;
    Column &c = m_columns[size_t(component)];
    // Out-of-range rows are ignored; the move does not call didSelectRow.
    if (row < 0 || row >= int(c.rows.size()))
        return;
    c.selected = row;
    placeRows(component);
}

bool PickerView::turnTo(int row, int component)
{
    // Bad indices return false without notifying; a valid row notifies even when it is already
    // selected.
    if (component < 0 || component >= int(m_columns.size()) || row < 0 || row >= rowCount(component))
        return false;
    selectRow(row, component);
    if (didSelectRow)
        didSelectRow(row, component);
    return true;
}

QWidget *PickerView::rowView(int row, int component) const
{
    if (component < 0 || component >= int(m_columns.size()))
        return nullptr;
    const Column &c = m_columns[size_t(component)];
    if (row < 0 || row >= int(c.rows.size()))
        return nullptr;
    return c.rows[size_t(row)];
}

QString PickerView::rowText(int row, int component) const
{
    QWidget *w = rowView(row, component);
    if (!w)
        return QString();
    // Text comes from the row itself when it is a label, otherwise from its first QLabel
    // descendant; custom rows without one give empty text.
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    if (auto *label = w->findChild<QLabel *>())
        return label->text();
    return QString();
}

void PickerView::layoutColumns()
{
    const int count = int(m_columns.size());
    if (count == 0)
        return;
    double total = 0;
    std::vector<double> widths;
    for (int i = 0; i < count; ++i) {
        // Without widthForComponent the width minus gaps is split evenly: 320 pixels and 3 columns
        // give (320 − 10) / 3 ≈ 103.3 each.
        double w = widthForComponent ? widthForComponent(i) : (width() - kColumnGap * (count - 1)) / count;
        widths.push_back(qMax(0.0, w));
        total += widths.back();
    }
    total += kColumnGap * (count - 1);
    // The columns are centred across the picker, as the phone lays them out.
    double x = (width() - total) / 2;
    for (int i = 0; i < count; ++i) {
        Column &c = m_columns[size_t(i)];
        c.x = x;
        c.width = widths[size_t(i)];
        c.rowHeight = rowHeightForComponent ? rowHeightForComponent(i) : kDefaultRowHeight;
        // Zero or negative heights from the callback fall back to 44.
        if (c.rowHeight <= 0)
            c.rowHeight = kDefaultRowHeight;
        // Each clip spans the full picker height, so rows placed past its edges are cut off.
        ui::setFrame(c.clip, c.x, 0, c.width, height());
        c.clip->show();
        x += c.width + kColumnGap;
    }
}

void PickerView::rebuild(int component)
{
    Column &c = m_columns[size_t(component)];
    // Old rows are deleted, including widgets viewForRow returned, so that callback must hand out
    // a fresh widget on each call.
    for (auto &row : c.rows)
        delete row.data();
    c.rows.clear();
    c.sizes.clear();
    const int rows = numberOfRows ? qMax(0, numberOfRows(component)) : 0;
    for (int r = 0; r < rows; ++r) {
        QWidget *w = viewForRow ? viewForRow(r, component) : nullptr;
        // A row view that was explicitly sized keeps that size and is centred in its slot;
        // otherwise it fills the slot.
        c.sizes.push_back(w && w->testAttribute(Qt::WA_Resized) ? w->size() : QSize());
        if (!w) {
            auto *label = new Label;
            label->setAlignment(Qt::AlignCenter);
            label->setFont(ui::systemFont(21));
            label->setText(titleForRow ? titleForRow(r, component) : QString());
            w = label;
        }
        w->setParent(c.clip);
        c.rows.emplace_back(w);
    }
    // A selection past the new end clamps to the last row, or to 0 for an empty column.
    if (c.selected >= rows)
        c.selected = qMax(0, rows - 1);
    placeRows(component);
}

void PickerView::placeRows(int component)
{
    Column &c = m_columns[size_t(component)];
    const double middle = (height() - c.rowHeight) / 2;
    for (int r = 0; r < int(c.rows.size()); ++r) {
        QWidget *w = c.rows[size_t(r)];
        if (!w)
            continue;
        // Example: height 216 and row height 44 give middle 86; with row 2 selected, row 0 lands
        // at y −2, row 1 at 42 and row 3 at 130.
        const double y = middle + (r - c.selected) * c.rowHeight;
        const QSize own = c.sizes[size_t(r)];
        if (own.isValid())
            w->setGeometry(qRound((c.width - own.width()) / 2), qRound(y + (c.rowHeight - own.height()) / 2),
                           own.width(), own.height());
        else
            ui::setFrame(w, 0, y, c.width, c.rowHeight);
        // Only rows lying wholly above or below the picker are hidden; row 0 at −2 stays visible
        // because it reaches down to 42.
        w->setVisible(y + c.rowHeight > 0 && y < height());
    }
    update();
}

void PickerView::resizeEvent(QResizeEvent *)
{
    // Widths and row heights are taken again from the callbacks on each resize, then every
    // column's rows are re-placed.
    layoutColumns();
    for (int i = 0; i < int(m_columns.size()); ++i)
        placeRows(i);
}

int PickerView::columnAt(const QPoint &p) const
{
    for (int i = 0; i < int(m_columns.size()); ++i) {
        const Column &c = m_columns[size_t(i)];
        // Gaps between columns and space outside them give -1, so wheel and clicks there do
        // nothing.
        if (p.x() >= c.x && p.x() < c.x + c.width)
            return i;
    }
    return -1;
}

void PickerView::wheelEvent(QWheelEvent *e)
{
    const int component = columnAt(e->position().toPoint());
    if (component < 0 || e->angleDelta().y() == 0)
        return;
    // Wheel up selects the previous row and down the next, one row per event whatever the delta's
    // size, clamped to the column's range.
    const int step = e->angleDelta().y() > 0 ? -1 : 1;
    turnTo(qBound(0, selectedRowInComponent(component) + step, rowCount(component) - 1), component);
}

void PickerView::mouseReleaseEvent(QMouseEvent *e)
{
    const int component = columnAt(e->position().toPoint());
    if (component < 0)
        return;
    const Column &c = m_columns[size_t(component)];
    const double middle = (height() - c.rowHeight) / 2;
    // floor keeps offsets above the middle negative: on the 216-high picker a click at y 80 gives
    // floor(−6 / 44) = −1, the row above the selection.
    const int offset = int(std::floor((e->position().y() - middle) / c.rowHeight));
    const int row = c.selected + offset;
    // Clicks beyond the first or last row are ignored; clicking the selected row notifies again.
    if (row >= 0 && row < rowCount(component))
        turnTo(row, component);
}

void PickerView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The glass lines around the middle band.
    p.setPen(QColor(200, 200, 200));
    // Each column draws its own band edges, which differ between columns when their row heights
    // differ.
    for (const Column &c : m_columns) {
        const double top = (height() - c.rowHeight) / 2;
        p.drawLine(QPointF(c.x, top), QPointF(c.x + c.width, top));
        p.drawLine(QPointF(c.x, top + c.rowHeight), QPointF(c.x + c.width, top + c.rowHeight));
    }
    // The shaded band spans the full width but uses the first column's row height.
    if (m_indicator && !m_columns.empty()) {
        const double top = (height() - m_columns.front().rowHeight) / 2;
        p.fillRect(QRectF(0, top, width(), m_columns.front().rowHeight), QColor(0, 0, 0, 12));
    }
}
