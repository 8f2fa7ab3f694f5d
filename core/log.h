// Diagnostic messages, handed to the host's log sink.
#pragma once

#include "core/host.h"

namespace vantor {

void log_info(const Host& host, const char* format, ...) __attribute__((format(printf, 2, 3)));
void log_warning(const Host& host, const char* format, ...) __attribute__((format(printf, 2, 3)));
void log_error(const Host& host, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace vantor
