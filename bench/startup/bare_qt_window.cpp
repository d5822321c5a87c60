// The yardstick for start-up: a plain Qt window of Zelquor's size with as
// many children of the same kinds, and nothing else (no pictures, no store).

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    window.setWindowTitle("bare Qt window");
    window.setFixedSize(405, 449);
    window.setGeometry(155, 60, 405, 449);

    for (int i = 0; i < 8; ++i) new QLabel(QString("Label %1").arg(i), &window);  // 8 labels
    for (int i = 0; i < 16; ++i) new QPushButton(&window);                        // 16 buttons
    for (int i = 0; i < 3; ++i) new QScrollBar(Qt::Horizontal, &window);          // 3 bars
    for (int i = 0; i < 3; ++i) new QLineEdit(&window);                           // 3 text boxes
    new QGroupBox("&About", &window);                                             // 1 frame

    int i = 0;
    for (QObject* child : window.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget) continue;
        widget->setGeometry(8 + (i % 8) * 49, 8 + (i / 8) * 40, 45, 30);
        ++i;
    }
    window.show();
    return application.exec();
}
