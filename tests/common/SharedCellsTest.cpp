// The cells the mission screens share: each comes from its form with every
// outlet connected, two loads give two independent cells, the status note
// of the mission row keeps its rounding whatever the screen does with it,
// and a long step text wraps instead of being cut.
#include "CommonScreenFixture.h"

#include "common/views/BuySubCell.h"
#include "common/views/Integral_task_detail_cell.h"
#include "common/views/MiViewCell.h"
#include "common/views/SubHeadCell.h"
#include "platform/TableView.h"

#include <QFontMetrics>
#include <functional>

namespace {

// A freshly loaded cell and its outlets, each paired with the name it must carry.
struct LoadedCell {
    QWidget *cell = nullptr;
    // The outlets in their declared order, with the type each must have.
    std::vector<std::pair<QString, QWidget *>> outlets;
};

// name must equal the cell's objectName. load builds a new cell from its form each time. Outlets
// listed in imageOutlets must be ImageView, and every other outlet must be a Label.
struct CellKind {
    const char *name;
    std::function<LoadedCell()> load;
    QStringList outletNames;
    QStringList imageOutlets; // the outlets that are image views
};

// Four kinds of cell. Each outlet list is written in the same order as outletNames, which the test
// compares.
std::vector<CellKind> cellKinds()
{
    return {
        {"Integral_task_detail_cell",
         [] {
             auto *c = Integral_task_detail_cell::fromNib();
             return LoadedCell{c, {{"image", c->image}, {"step", c->step}, {"number", c->number},
                                   {"detaile", c->detaile}, {"tit", c->tit}, {"Task_id", c->Task_id}}};
         },
         {"image", "step", "number", "detaile", "tit", "Task_id"},
         {"image"}},
        {"SubHeadCell",
         [] {
             auto *c = SubHeadCell::fromNib();
             return LoadedCell{c, {{"name", c->name}, {"price", c->price}, {"img", c->img}}};
         },
         {"name", "price", "img"},
         {"img"}},
        {"MiViewCell",
         [] {
             auto *c = MiViewCell::fromNib();
             return LoadedCell{c, {{"UserName_Lable", c->UserName_Lable}}};
         },
         {"UserName_Lable"},
         {}},
        {"BuySubCell",
         [] {
             auto *c = BuySubCell::fromNib();
             return LoadedCell{c, {{"one_lab", c->one_lab}, {"two_lab", c->two_lab}}};
         },
         {"one_lab", "two_lab"},
         {}},
    };
}

// True only when the cornerRadius property equals radius exactly and the mask spans the whole
// widget rect. The top-left and bottom-right pixels must lie outside the mask, and the middle of
// the top edge inside it.
bool roundedTo(const QWidget *w, double radius)
{
    const QRegion mask = w->mask();
    return w->property("cornerRadius").toDouble() == radius && !mask.isEmpty()
           && mask.boundingRect() == w->rect()
           // the corners are cut off, the middle of each edge is not
           && !mask.contains(QPoint(0, 0)) && !mask.contains(QPoint(w->width() - 1, w->height() - 1))
           && mask.contains(QPoint(w->width() / 2, 0));
}

} // namespace

class SharedCellsTest : public CommonScreenFixture
{
};

TEST_F(SharedCellsTest, EachFormConnectsEveryOutletAndTwoLoadsAreIndependent)
{
    for (const CellKind &kind : cellKinds()) {
        SCOPED_TRACE(kind.name);
        LoadedCell first = kind.load();
        LoadedCell second = kind.load();
        // Two loads must give two different cells.
        ASSERT_NE(first.cell, second.cell);
        EXPECT_EQ(first.cell->objectName(), QString::fromLatin1(kind.name));

        QStringList names;
        for (auto &[name, outlet] : first.outlets)
            names << name;
        // The outlet names must match in their declared order, not merely as a set.
        EXPECT_EQ(names, kind.outletNames);

        for (size_t i = 0; i < first.outlets.size(); ++i) {
            const auto &[name, a] = first.outlets[i];
            QWidget *b = second.outlets[i].second;
            SCOPED_TRACE(name.toStdString());
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            // Each pair of outlets is distinct, sits inside its own cell and is named after its
            // outlet.
            EXPECT_NE(a, b);
            EXPECT_TRUE(first.cell->isAncestorOf(a));
            EXPECT_TRUE(second.cell->isAncestorOf(b));
            EXPECT_EQ(a->objectName(), name);
            if (kind.imageOutlets.contains(name)) {
                EXPECT_NE(qobject_cast<ImageView *>(a), nullptr);
            } else {
                auto *la = qobject_cast<Label *>(a);
                auto *lb = qobject_cast<Label *>(b);
                ASSERT_NE(la, nullptr);
                ASSERT_NE(lb, nullptr);
                // A label starts empty, and setting the first cell's text leaves the second cell's
                // label untouched, so the two cells share no label.
                EXPECT_TRUE(la->text().isEmpty()) << "the form holds no text before a screen fills it";
                la->setText(QStringLiteral("first"));
                EXPECT_TRUE(lb->text().isEmpty());
            }
        }

        // A cell that goes takes its own outlets with it, not the other's.
        delete first.cell;
        // Deleting the first cell leaves every outlet of the second in place.
        for (auto &[name, outlet] : second.outlets)
            EXPECT_TRUE(second.cell->isAncestorOf(outlet));
        delete second.cell;
    }
}

TEST_F(SharedCellsTest, PicturesAreRoundedWhenLoaded)
{
    // What the image view draws of a full red picture, on a clear ground.
    auto drawn = [](ImageView *view) {
        // A red picture the size of the view is drawn onto a transparent ground. A transparent
        // corner pixel shows the rounding, and a red centre pixel shows the picture is still
        // drawn.
        QImage pic(view->size(), QImage::Format_RGB32);
        pic.fill(Qt::red);
        view->setImage(pic);
        QImage out(view->size(), QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        view->render(&out, QPoint(), QRegion(), QWidget::DrawChildren);
        return out;
    };
    auto *mission = Integral_task_detail_cell::fromNib();
    auto *header = SubHeadCell::fromNib();
    // The two cells that have image outlets: the mission cell's image and the header cell's img.
    for (ImageView *view : {mission->image.data(), header->img.data()}) {
        SCOPED_TRACE(view->objectName().toStdString());
        const QImage shot = drawn(view);
        EXPECT_EQ(shot.pixelColor(0, 0).alpha(), 0) << "the corner of the picture is cut off";
        EXPECT_EQ(shot.pixelColor(view->width() / 2, view->height() / 2), QColor(Qt::red));
    }
    // These cells come straight from fromNib with no parent, so the test deletes them.
    delete mission;
    delete header;
}

TEST_F(SharedCellsTest, StatusNoteKeepsItsRoundingWhateverTheScreenDoesWithIt)
{
    struct Case {
        const char *what;
        std::function<void(Label *)> act;
    };
    // Each case changes the status label the way a screen might: new text, hiding and showing, or
    // a new frame.
    const std::vector<Case> cases{
        {"new text", [](Label *l) { l->setText(QStringLiteral("审核中")); }},
        {"hidden and shown again",
         [](Label *l) {
             l->hide();
             QCoreApplication::processEvents();
             l->show();
         }},
        {"wider frame", [](Label *l) { ui::setFrame(l, 250, 70, 110, 30); }},
        {"narrower frame after a text", [](Label *l) {
             l->setText(QStringLiteral("已完成"));
             ui::setFrame(l, 300, 80, 56, 20);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *cell = Integral_task_detail_cell::fromNib();
        cell->resize(375, 110);
        cell->show();
        QCoreApplication::processEvents();
        // The cell is sized, shown and given a round of events before the first check, so the
        // 7-point rounding is already in place before any change.
        ASSERT_TRUE(roundedTo(cell->detaile, 7)) << "before the first change";
        c.act(cell->detaile);
        // grab() forces a paint, so a change that only takes effect while the cell draws is
        // covered too.
        cell->grab(); // the cell draws
        EXPECT_TRUE(roundedTo(cell->detaile, 7));
        delete cell;
    }
}

TEST_F(SharedCellsTest, LongStepTextWrapsOverFurtherLines)
{
    auto *cell = Integral_task_detail_cell::fromNib();
    cell->resize(375, 110);
    const QString text = QStringLiteral("搜索关键词“雪纺连衣裙 夏”，按销量排序，找到目标宝贝后浏览三分钟，"
                                        "再进店浏览两件其他宝贝，最后收藏宝贝并加入购物车");
    cell->step->setText(text);
    // A screen that set the label to one line before the cell was drawn.
    cell->step->setNumberOfLines(1);
    ui::setFrame(cell->step, 100, 30, 265, 70);
    cell->show();
    cell->grab();

    EXPECT_TRUE(cell->step->wordWrap());
    const QFontMetrics fm(cell->step->font());
    // More than two line heights for the label's width means at least three lines of text.
    EXPECT_GT(cell->step->heightForWidth(cell->step->width()), 2 * fm.height())
        << "the text takes several lines";
    // The wrapped text may run past the 70-point frame by at most one line's height.
    EXPECT_LE(cell->step->heightForWidth(cell->step->width()), cell->step->height() + fm.height());
    delete cell;
}

TEST_F(SharedCellsTest, FilledRowsInATable)
{
    // The table goes into the hosted base view, at y 60 with a size of 375 by 500.
    host();
    auto *table = new TableView(base().view(), 0, 60, 375, 500);
    table->numberOfRows = [](int) { return 4; };
    // Row heights: 100 for the header, 44 for the two detail rows, and 110 for the mission row.
    table->heightForRow = [](IndexPath p) { return p.row == 0 ? 100.0 : (p.row == 3 ? 110.0 : 44.0); };
    // Row 0 is a SubHeadCell, rows 1 and 2 are BuySubCells, and row 3 is the mission cell; every
    // cell is filled with text, and each picture row gets a plain 160 x 160 picture.
    table->cellForRow = [](IndexPath p) -> QWidget * {
        QImage pic(160, 160, QImage::Format_RGB32);
        pic.fill(QColor(240, 140, 90));
        if (p.row == 0) {
            auto *c = SubHeadCell::fromNib();
            c->name->setText(QStringLiteral("夏季新款雪纺连衣裙 气质显瘦中长款"));
            c->price->setText(QStringLiteral("¥129.00"));
            c->img->setImage(pic);
            return c;
        }
        if (p.row < 3) {
            auto *c = BuySubCell::fromNib();
            c->one_lab->setText(p.row == 1 ? QStringLiteral("任务编号") : QStringLiteral("下单金额"));
            c->two_lab->setText(p.row == 1 ? QStringLiteral("20161208001") : QStringLiteral("129.00 元"));
            return c;
        }
        auto *c = Integral_task_detail_cell::fromNib();
        c->image->setImage(pic);
        c->Task_id->setText(QStringLiteral("任务ID: 1024"));
        c->step->setText(QStringLiteral("搜索关键词，浏览宝贝三分钟，收藏宝贝并加入购物车，然后提交截图"));
        c->number->setText(QStringLiteral("佣金 2.50 元"));
        c->detaile->setText(QStringLiteral("待审核"));
        return c;
    };
    table->reloadData();
    QCoreApplication::processEvents();
    ASSERT_EQ(table->cellCount(), 4);
    auto *mission = qobject_cast<Integral_task_detail_cell *>(table->cellAt({0, 3}));
    ASSERT_NE(mission, nullptr);
    // The status note sits at the row's right end whatever the table's width.
    EXPECT_EQ(ui::frame(mission->detaile).right(), table->viewport()->width() - 10);
    EXPECT_TRUE(roundedTo(mission->detaile, 7));
    // Saves a picture of the filled table under the name shared_cells.
    saveShot(QStringLiteral("shared_cells"));
}
