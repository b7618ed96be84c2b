#include "missions/freetrial/NewNowSkView.h"

#include "common/views/FamilyBar.h"
#include "platform/Controls.h"

void NewNowSkView::viewDidLoad()
{
    ui::setBackgroundColor(view(), Qt::white);
    familybar::install(*this, [this] { backAction(); });
}

void NewNowSkView::backAction()
{
    familybar::dismiss(*this);
}
