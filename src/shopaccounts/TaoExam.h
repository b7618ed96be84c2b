#pragma once
// The example of a Taobao credit screenshot, pushed from the binding screen.
#include "platform/ViewController.h"

#include <QStringList>

class TaoExam : public ViewController
{
    Q_OBJECT
public:
    TaoExam();
    void viewDidLoad() override;
    void Btn_back();

    QStringList imageArr; // names of the example pictures
};
