// Another program on the desktop, as the auto-fill tests need one: a window titled
// "autofill-target" whose text field holds the keyboard focus. After every change the field's
// text goes to the file named by the first argument (UTF-8, replaced as a whole), so a test in
// another process reads exactly what arrived. Escape empties the field.
// With the second argument "login" it is a login form instead: an account field with the focus,
// then a password field, Tab between them as in any form; the file holds the account, a tab, the
// password, and a line feed once Enter in the password field has sent the form. Escape empties both.
#include <QApplication>
#include <QLineEdit>
#include <QSaveFile>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

namespace {

void writeWhole(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.toUtf8());
        file.commit();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);

    QWidget window;
    window.setWindowTitle(QStringLiteral("autofill-target"));
    window.resize(400, 60);
    auto* layout = new QVBoxLayout(&window);
    auto* clear = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    auto* field = new QLineEdit(&window);
    field->setObjectName(QStringLiteral("field"));
    layout->addWidget(field);
    QObject::connect(clear, &QShortcut::activated, field, &QLineEdit::clear);
    if (argc > 2 && QString::fromLatin1(argv[2]) == QLatin1String("login")) {
        auto* password = new QLineEdit(&window);
        password->setObjectName(QStringLiteral("password"));
        layout->addWidget(password);
        auto sent = std::make_shared<bool>(false);
        const auto write = [=] {
            writeWhole(path, field->text() + u'\t' + password->text() + (*sent ? QStringLiteral("\n") : QString()));
        };
        QObject::connect(field, &QLineEdit::textChanged, write);
        QObject::connect(password, &QLineEdit::textChanged, write);
        QObject::connect(password, &QLineEdit::returnPressed, [=] {
            *sent = true;
            write();
        });
        QObject::connect(clear, &QShortcut::activated, [=] {
            *sent = false;
            password->clear();
            field->setFocus();
            write();
        });
    } else {
        QObject::connect(field, &QLineEdit::textChanged, [path](const QString& text) { writeWhole(path, text); });
    }

    writeWhole(path, QString());
    window.show();
    field->setFocus();
    return app.exec();
}
