#include "missions/buyershow/JoinNowViewController.h"

#include "common/FamilyBar.h"
#include "platform/Controls.h"

void JoinNowViewController::viewDidLoad()
{
    ui::setBackgroundColor(view(), Qt::white);
    familybar::install(*this, [this] { backAction(); });
}

void JoinNowViewController::backAction()
{
    familybar::dismiss(*this);
}
