#include "platform/message.h"

namespace rt {

MessageObject Message;

} // namespace rt
