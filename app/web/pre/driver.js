// The browser tests' entry point. `Module.skyduoRun(text)` runs scenario lines in the running game and
// resolves to their exit status (as a scenario file's) and the lines the game printed meanwhile; with
// ?driven in the address the game runs frames only for such lines (`Module.skyduoDriven`), so that a
// test's own touches and reads interleave with the game's frames in a fixed order.
(() => {
  Module.skyduoDriven = Module.skyduoParams.has('driven');

  let capture = null;
  Module.skyduoLines.push(function(text, error) {
    if (capture && !error) capture.push(text);
  });

  let finished = null;
  Module.skyduoRun = function(text) {
    return new Promise(function(resolve, reject) {
      const refusal = Module.ccall('skyduo_drive', 'string', ['string'], [text]);
      if (refusal) return reject(new Error(refusal));
      capture = [];
      finished = function(status) {
        const lines = capture;
        capture = null;
        resolve({status: status, lines: lines});
      };
    });
  };
  Module.skyduoDriveDone = function(status) {
    if (finished) finished(status);
  };
})();
