#pragma once
// A screen that shows a picture given by its address (`urlstr`) under the
// navigation bar, which it shows in the app's blue while it is on top and
// hides again as it goes; its back button pops it. Only http and https
// addresses are downloaded; for any other address, and when the download
// fails, the placeholder picture "u26TT" stays.
#include "platform/ViewController.h"

#include <QPointer>
#include <QString>

class ImageView;
class TitleInsetButton;

class previewPic : public ViewController
{
    Q_OBJECT
public:
    static constexpr double kBarItemMargin = 16;
    static constexpr double kBarItemShift = -15; // the fixed space before the back item

    previewPic() = default;
    ~previewPic() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The back button's action.
    void popself();

    // The absolute address of the picture; read once, when the view loads.
    QString urlstr;

    QPointer<ImageView> picture;
    // The back item, shown in the navigation bar while this screen is on top.
    QPointer<TitleInsetButton> backButton;

private:
    void buildBackItem();
    void styleBar(bool on);

    QString m_savedBarStyle;
    bool m_barStyled = false;
};
