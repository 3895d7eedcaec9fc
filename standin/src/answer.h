// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The stand-in's answer to one command text.
#pragma once

#include <string>
#include <string_view>

#include "result.h"

namespace hwsummary::standin {

// The listing for standard output, or the text of the error line.
using Answer = Result<std::string>;

// Answers one of the three command texts, byte for byte, from the sources under
// sourceRoot(), opened once. Any other text is an error, and so is a query that runs out of
// memory.
Answer answerCommand(std::string_view command);

} // namespace hwsummary::standin
