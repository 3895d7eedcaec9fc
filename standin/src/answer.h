// The stand-in's answer to one command text.
#pragma once

#include <string>
#include <string_view>

namespace hwsummary::standin {

struct Answer {
    std::string listing;
    std::string error; // empty on success
};

// Answers one of the three command texts, byte for byte, from the sources under
// sourceRoot(). Any other text is an error.
Answer answerCommand(std::string_view command);

} // namespace hwsummary::standin
