// The yardstick for Vantrel's start-up: the smallest Qt Widgets program, a window of the
// same size with one label, built against the same Qt, that quits once it has painted.

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

class HelloWindow : public QLabel {
public:
    HelloWindow() : QLabel(QStringLiteral("Hello")) { resize(538, 310); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    HelloWindow window;
    window.show();
    return QApplication::exec();
}
