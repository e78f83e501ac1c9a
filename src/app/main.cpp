// The desktop program: starts the application and shows the main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Job1--全站仪坐标记录文件"));
    window.resize(559, 735);
    window.show();
    return application.exec();
}
