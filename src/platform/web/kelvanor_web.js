// The page's half of the web backend: the imports of backend_web.cpp. The page (page.html)
// collects typed keys in kelvanorPage.keys and calls kelvanorPage.keyTyped() after each.
mergeInto(LibraryManager.library, {
  // The page keeps the exact picture and shows it enlarged (page.html: show).
  kv_web_present: function (rgba, width, height) {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    window.kelvanorPage.show(new ImageData(pixels, width, height));
  },

  kv_web_wait_key: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      var page = window.kelvanorPage;
      if (page.keys.length > 0) {
        wakeUp();
      } else {
        page.wakeOnKey = wakeUp;
      }
    });
  },

  // A wait longer than a display frame sleeps on a timer to its deadline. A shorter one (the
  // pacing of an animation's next frame) ends at a display frame, so that the frame drawn
  // after it is shown at the next refresh. A hidden page has no frames: timers only.
  kv_web_sleep_until: function (deadline) {
    return Asyncify.handleSleep(function (wakeUp) {
      var onTimer = false;
      function step() {
        var left = deadline - performance.now();
        if (left <= 0) {
          wakeUp();
        } else if (onTimer || document.hidden || left > 17) {
          onTimer = true;
          setTimeout(step, left);
        } else {
          requestAnimationFrame(step);
        }
      }
      if (deadline <= performance.now()) {
        // A yield: lets the page handle its events. A message comes back at once, where a
        // timer set from a timer's callback would wait at least 4 ms.
        var channel = new MessageChannel();
        channel.port1.onmessage = function () { channel.port1.close(); wakeUp(); };
        channel.port2.postMessage(0);
      } else {
        step();
      }
    });
  },

  kv_web_take_key: function () {
    var keys = window.kelvanorPage.keys;
    return keys.length > 0 ? keys.shift() : -1;
  },

  kv_web_set_idle: function (idle) {
    window.kelvanorPage.setIdle(idle !== 0);
  },

  kv_web_script_size: function () {
    return lengthBytesUTF8(window.kelvanorPage.script);
  },

  kv_web_script_copy: function (buffer, size) {
    stringToUTF8(window.kelvanorPage.script, buffer, size);
  },

  kv_web_script_refused: function (detail) {
    window.kelvanorPage.scriptRefused(UTF8ToString(detail));
  },

  kv_web_runtime_error: function (what) {
    window.kelvanorPage.runtimeError(UTF8ToString(what));
  },

  kv_web_language: function () {
    return window.kelvanorPage.language === 'en' ? 1 : 0;
  },

  kv_web_screen_text: function (text) {
    window.kelvanorPage.screenText(UTF8ToString(text));
  },

  kv_web_stop: function () {
    return Asyncify.handleSleep(function () {});
  },

  // The tables are read while the program waits (suspended): the exports only read them. The
  // page counts its saves; the module names them.
  kv_web_offer_tables: function () {
    window.kelvanorPage.numberedStem = function (count) {
      return UTF8ToString(_kv_web_numbered_stem(count));
    };
    window.kelvanorPage.givenKeys = function () {
      return UTF8ToString(_kv_web_given_keys());
    };
    window.kelvanorPage.dataTables = function () {
      var tables = [];
      var count = _kv_web_table_count();
      for (var i = 0; i < count; ++i) {
        var name = UTF8ToString(_kv_web_table_name(i));
        tables.push({ name: name, csv: UTF8ToString(_kv_web_table_csv(i)) });
      }
      return tables;
    };
  },

  // The machine data the page hands over: part 0 its text, part 1 the name its messages use.
  // The program asks for the text's size first: from then on until its verdict the page knows
  // that the data is being taken.
  kv_web_data_size: function (part) {
    var page = window.kelvanorPage;
    var data = page.data;
    if (data && part === 0) {
      page.dataTaken();
    }
    return data ? lengthBytesUTF8(part === 0 ? data.text : data.name) : -1;
  },

  kv_web_data_copy: function (part, buffer, size) {
    var data = window.kelvanorPage.data;
    stringToUTF8(part === 0 ? data.text : data.name, buffer, size);
  },

  kv_web_data_in_force: function (title, windowTitle) {
    window.kelvanorPage.dataInForce(UTF8ToString(title), UTF8ToString(windowTitle));
  },

  kv_web_data_refused: function (message) {
    window.kelvanorPage.dataRefused(UTF8ToString(message));
  },

  kv_web_ended: function (code) {
    window.kelvanorPage.ended(code);
  },
});
