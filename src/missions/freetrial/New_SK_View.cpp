#include "missions/freetrial/New_SK_View.h"

#include "common/views/FamilyBar.h"
#include "platform/Controls.h"

void New_SK_View::viewDidLoad()
{
    ui::setBackgroundColor(view(), Qt::white);
    familybar::install(*this, [this] { backAction(); });
}

void New_SK_View::backAction()
{
    familybar::dismiss(*this);
}
