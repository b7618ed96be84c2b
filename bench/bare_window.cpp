// The baseline process of the whole-process launch bench: a bare Qt window
// holding plain Qt widgets of the same kinds, frames, texts and pictures as
// the client's login screen, in the same fonts (read from the file the
// bench writes), shown,
// and the process ended right after its first painted frame, as the
// client's --exit-after-first-frame does. An optional second argument is
// a pause in milliseconds, slept before the window is built as the client
// sleeps its launch pause. Links Qt Widgets only.
#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace {
class FirstFrameExit : public QObject
{
public:
    explicit FirstFrameExit(QWidget *window)
        : m_window(window)
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && !m_seen && widget && widget->window() == m_window) {
            m_seen = true;
            // Posted the way the client posts its work after the first frame,
            // so both processes end on the same turn of the event loop.
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    std::fflush(nullptr);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *m_window;
    bool m_seen = false;
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 1;
    // The client sleeps its launch pause after making the application and
    // before building its window; the baseline sleeps as long at the same
    // point, so that what a sleep costs afterwards (cold caches, a core
    // given away) weighs on both sides alike.
    if (args.size() > 2)
        QThread::msleep(args.at(2).toULong());
    QFile file(args.at(1));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QDataStream in(&file);
    QSize size;
    qint32 count = 0;
    in >> size >> count;
    QWidget window;
    window.resize(size);
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        qint32 kind = 0;
        QRect frame;
        QString text;
        QImage image;
        QFont font;
        in >> kind >> frame >> text >> image >> font;
        QWidget *c = nullptr;
        switch (kind) {
        case 0: c = new QLabel(text, &window); break;
        case 1: { auto *e = new QLineEdit(&window); e->setPlaceholderText(text); c = e; break; }
        case 2: { auto *b = new QPushButton(text, &window); b->setIcon(QPixmap::fromImage(image)); c = b; break; }
        default: { auto *l = new QLabel(&window); l->setPixmap(QPixmap::fromImage(image)); c = l; break; }
        }
        c->setFont(font);
        c->setGeometry(frame);
    }
    app.installEventFilter(new FirstFrameExit(&window));
    window.show();
    return app.exec();
}
