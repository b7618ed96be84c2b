#pragma once
// The personal-information screen: a fixed avatar, and the region (free
// text) and gender ("男" / "女") that the member keeps on the phone in
// Documents/data1.plist. Nothing of it goes to the server.
//
// The two value labels are the model: Documents/data1.plist holds "A" (the
// region label's text) and "B" (the gender label's text), each only while
// that text is not empty; every save writes the file whole. The screen acts
// as a plain screen, so it derives from ViewController rather than from the
// tab-bar controller.
#include "platform/ViewController.h"

#include <QPointer>

class AlertView;
class Label;
class TextField;

class User_View : public ViewController
{
    Q_OBJECT
public:
    // Alert tags: the gender alert and the region alert.
    static constexpr int kSexAlertTag = 10000;
    static constexpr int kRegionAlertTag = 10001;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void Ding_lan();
    void Btn_back();
    void btn_region_event();
    void btn_sex_event();
    // The one answer of both alerts, told apart by their tags.
    void alertView_clickedButtonAtIndex(AlertView &alert, int buttonIndex);
    // Loads "A" and "B" from the file into the labels.
    void REMIN();
    // Writes the labels' texts to the file.
    void mk();

    QPointer<Label> two_sroll_lab_02;   // the region
    QPointer<Label> three_sroll_lab_02; // the gender
    QPointer<TextField> regionField;    // the region alert's input while it is shown

private:
    static QString dataFile();
};
