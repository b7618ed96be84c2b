#pragma once
// Screen tests of the shop-account screens: the test server, a window with
// a tab frame holding one navigation stack (bar hidden) whose root is a
// blank screen, and the screen under test pushed on it.
#include "support/ScreenHost.h"

#include "TestServer.h"
#include "platform/AlertView.h"
#include "platform/Controls.h"
#include "platform/HttpClient.h"
#include "platform/Hud.h"
#include "platform/ImageLoader.h"
#include "platform/ImagePicker.h"

#include <QPainter>
#include <QRandomGenerator>

class ShopFixture : public ScreenHost
{
public:
    // A picture of w x h whose JPEG size grows with its area (noise over a
    // gradient); the same seed gives the same rows for any height.
    static QImage noisyImage(int w, int h, quint32 seed = 7)
    {
        QImage img(w, h, QImage::Format_RGB32);
        QRandomGenerator rng(seed);
        for (int y = 0; y < h; ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < w; ++x)
                line[x] = qRgb(int(rng.bounded(256)), (x * 255) / qMax(1, w - 1), int(rng.bounded(256)));
        }
        return img;
    }

    // A small, plainly drawn picture (a few KB as JPEG).
    static QImage smallPicture(QColor colour = QColor(240, 120, 40))
    {
        QImage img(320, 480, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.fillRect(QRect(0, 0, 320, 90), colour);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 200, 320, 40), Qt::AlignCenter, QStringLiteral("credit 3 hearts"));
        p.end();
        return img;
    }

protected:
    void SetUp() override
    {
        ScreenHost::SetUp();
        ImagePicker::setInteractive(false);
        startServer(false);
    }

    void TearDown() override
    {
        ScreenHost::TearDown();
    }

    // Builds the window and pushes `screen` above a blank root screen.
    template<class T>
    std::shared_ptr<T> open(std::shared_ptr<T> screen = std::make_shared<T>())
    {
        return push(std::move(screen), false);
    }

    template<class W>
    static W *child(QWidget *root, const QString &name)
    {
        return root ? root->findChild<W *>(name) : nullptr;
    }

    // Waits for an alert and checks its texts; returns it (null on mismatch).
    AlertView *expectAlert(const QString &title, const QString &message, const QStringList &buttons)
    {
        AlertView *alert = waitForAlert();
        EXPECT_NE(alert, nullptr) << "no alert, expected " << title.toStdString();
        if (!alert)
            return nullptr;
        EXPECT_EQ(alert->title(), title);
        EXPECT_EQ(alert->message(), message);
        EXPECT_EQ(alert->buttonTitles(), buttons);
        return alert;
    }

    // Serves a picture from the API port under `path` and returns its URL.
    QString servePicture(const QString &path, const QImage &img, int delayMs = 0)
    {
        testserver::CannedReply reply;
        reply.contentType = "image/png";
        reply.body = pngBytes(img);
        reply.delayMs = delayMs;
        server().setOverride(path, reply);
        return server().baseUrl() + path;
    }

};
