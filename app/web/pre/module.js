// The page's side of the browser build runs before the game's main(), one file per concern, in the
// order app/web/page.cmake lists them; this one comes first. It sets up what the others share:
// - the game's printed lines: standard output reaches the console as the desktop prints it (dump, object
//   and the autopilot's lines are JSON), standard error as warnings, and both are kept for whoever asks
//   (`Module.skyduoLines`);
// - `Module.skyduoAfterFrame`, which the game calls after every frame and which runs each concern's
//   `Module.skyduoFrameHooks`.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.arguments = Module.arguments || [];
Module.preRun = Module.preRun || [];
Module.postRun = Module.postRun || [];

(() => {
  Module.canvas = document.getElementById('canvas');
  Module.skyduoParams = new URLSearchParams(window.location.search);

  // Each listener gets every printed line, with `error` true for standard error.
  Module.skyduoLines = [];
  Module.print = function(text) {
    for (const listener of Module.skyduoLines) listener(text, false);
    console.log(text);
  };
  Module.printErr = function(text) {
    for (const listener of Module.skyduoLines) listener(text, true);
    console.warn(text);
  };

  Module.skyduoFrameHooks = [];
  Module.skyduoAfterFrame = function() {
    for (const hook of Module.skyduoFrameHooks) hook();
  };
})();
