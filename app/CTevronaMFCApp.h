#pragma once

#include <optional>
#include <string>

// The application object: creates the three long-lived objects, runs the main window
// and tears everything down in the reverse order.
class CTevronaMFCApp {
public:
    static int run(int argc, char** argv, const std::optional<std::string>& cameraSource);
};
