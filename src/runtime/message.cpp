#include "runtime/message.h"

namespace rt {

MessageObject Message;

} // namespace rt
