#include "autofill/ChosenRecord.h"

#include "platform/base/Wipe.h"

namespace tessavo::autofill {
namespace {

// The old text is wiped in place before the new one takes its place; a text shared with another
// holder is detached by the wipe and the other keeps its own.
void replaceWiped(QString& held, const QString& replacement) {
    platform::wipe(held);
    held = replacement;
}

}  // namespace

ChosenRecord::~ChosenRecord() { clear(); }

void ChosenRecord::choose(const QString& account, const QString& password) {
    replaceWiped(account_, account);
    replaceWiped(password_, password);
}

void ChosenRecord::setAccount(const QString& account) { replaceWiped(account_, account); }

void ChosenRecord::clear() {
    replaceWiped(account_, QString());
    replaceWiped(password_, QString());
}

}  // namespace tessavo::autofill
