/*
 * Turns the command-line arguments that follow the program's name into a Launch, and builds the
 * texts a fill start prints. launchOf finds Fill only when `--fill` stands alone with one name,
 * either as the next argument or after "="; fillOf then checks that name against autofill::kFills.
 * fillCommandOf turns a Fill launch into the request for the running instance. usageText walks the
 * same kFills table and lists each fill with the steps it types.
 */
#include "app/LaunchRequest.h"

#include <QLatin1StringView>
#include <algorithm>

#include "autofill/Fills.h"

namespace tessavo::app {
namespace {

const QString kFillOption = QStringLiteral("--fill");

Launch fillOf(const QString& word) {
    // A result at or beyond kFills.size() counts as no fill of that name, and the launch becomes
    // BadUsage.
    if (autofill::fillNamed(word) >= autofill::kFills.size()) return {Launch::Kind::BadUsage, {}};
    return {Launch::Kind::Fill, word};
}

QString keyName(std::uint8_t key) {
    if (key == platform::vk::Tab) return QStringLiteral("Tab");
    if (key == platform::vk::Return) return QStringLiteral("回车");
    // Any other key is shown by its number as two zero-padded hex digits.
    return QStringLiteral("按键 0x%1").arg(key, 2, 16, QLatin1Char('0'));
}

// What a fill types, step by step: "帐号、Tab、密码、回车".
QString stepsOf(const autofill::Fill& fill) {
    QStringList steps;
    for (const autofill::FillStep& step : fill.steps) {
        switch (step.kind) {
            case autofill::FillStep::Kind::Text:
                steps << (step.text == autofill::RecordText::Account ? QStringLiteral("帐号") : QStringLiteral("密码"));
                break;
            case autofill::FillStep::Kind::Key:
                steps << keyName(step.key);
                break;
            // End steps add nothing to the description.
            case autofill::FillStep::Kind::End:
                break;
        }
    }
    return steps.join(QStringLiteral("、"));
}

bool mentionsFill(const QString& argument) {
    // Matches "--fill" exactly or any "--fill=…", but not "--fillx".
    return argument == kFillOption || argument.startsWith(kFillOption + u'=');
}

}  // namespace

Launch launchOf(const QStringList& arguments) {
    // Without any `--fill`, every argument is ignored and the program starts as itself.
    if (std::none_of(arguments.begin(), arguments.end(), mentionsFill)) return {};
    if (arguments.size() == 2 && arguments[0] == kFillOption) return fillOf(arguments[1]);
    // For "--fill=abc", mid(6 + 1) skips the option and its "=" and leaves "abc". A bare
    // ["--fill"] or a third argument falls through to BadUsage.
    if (arguments.size() == 1 && mentionsFill(arguments[0]) && arguments[0] != kFillOption)
        return fillOf(arguments[0].mid(kFillOption.size() + 1));
    return {Launch::Kind::BadUsage, {}};
}

std::optional<platform::InstanceCommand> fillCommandOf(const Launch& launch) {
    if (launch.kind != Launch::Kind::Fill) return std::nullopt;
    // The name has already passed fillOf's check against kFills.
    return platform::InstanceCommand::fill(launch.fillName.toLatin1());
}

QString usageText() {
    QStringList names;
    QString lines;
    for (const autofill::Fill& fill : autofill::kFills) {
        const QString name = QLatin1StringView(fill.name);
        names << name;
        // Names are padded to 9 characters so that the step texts line up; a longer name is not
        // cut.
        lines += QStringLiteral("  --fill %1  让正在运行的 Tessavo个人版 向当前窗口自动输入%2\n")
                     .arg(name.leftJustified(9), stepsOf(fill));
    }
    return QStringLiteral("用法: tessavo [--fill %1]\n").arg(names.join(u'|')) + lines;
}

QString noRunningInstanceText() {
    return QStringLiteral("Tessavo个人版 没有在运行，无法自动输入。请先启动程序并登录，再使用 --fill。\n");
}

}  // namespace tessavo::app
