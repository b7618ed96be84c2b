#include "missions/buyershow/NewBuyViewController.h"

#include "common/FamilyBar.h"
#include "platform/Controls.h"

void NewBuyViewController::viewDidLoad()
{
    ui::setBackgroundColor(view(), Qt::white);
    familybar::install(*this, [this] { backAction(); });
}

void NewBuyViewController::backAction()
{
    familybar::dismiss(*this);
}
