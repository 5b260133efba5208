/*
 * Sets the default paths first, then lets the page's parameters change the options before the
 * start.
 */
#include "app/web/web_game.h"

int main() {
    volley::web::WebGameOptions options;
    options.scene = "/assets/scenes/main.json";
    options.fontPath = "/assets/DejaVuSans-Bold.ttf";
    options.storageFolder = "/volley";
    volley::web::ReadPageParameters(options);
    volley::web::StartWebGame(options);
    return 0;
}
