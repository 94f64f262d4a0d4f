// The page's half of the web backend: the imports of backend_web.cpp. The page (page.html)
// collects typed keys in kelvanorPage.keys and calls kelvanorPage.keyTyped() after each.
mergeInto(LibraryManager.library, {
  // The page keeps the exact picture and shows it enlarged (page.html: show); only the rows
  // that changed come over.
  kv_web_present: function (rgba, width, height, top, rows) {
    var pixels = rows > 0 ? new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba,
      width * rows * 4), width, rows) : null;
    window.kelvanorPage.show(pixels, width, height, top);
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

  kv_web_screen_text: function (text, graphics) {
    window.kelvanorPage.screenText(UTF8ToString(text), graphics !== 0);
  },

  kv_web_stop: function () {
    return Asyncify.handleSleep(function () {});
  },

  // The tables are read while the program waits (suspended) or from a call of the program
  // into the page (a present, the start of a wait): the exports only read them. The page
  // counts its saves; the module names them.
  kv_web_offer_tables: function () {
    window.kelvanorPage.numberedStem = function (count) {
      return UTF8ToString(_kv_web_numbered_stem(count));
    };
    window.kelvanorPage.tablesGeneration = function () {
      return _kv_web_tables_generation() >>> 0;
    };
    window.kelvanorPage.valueRows = function () {
      return JSON.parse(UTF8ToString(_kv_web_value_rows()));
    };
    // The CSV text of the current screen's table of that name, or null.
    window.kelvanorPage.dataTable = function (name) {
      var count = _kv_web_table_count();
      for (var i = 0; i < count; ++i) {
        if (UTF8ToString(_kv_web_table_name(i)) === name) {
          return UTF8ToString(_kv_web_table_csv(i));
        }
      }
      return null;
    };
    // The machine data in force: every table's values as CSV (the columns of the table
    // "daten"), and its compact link part.
    window.kelvanorPage.machineData = function () {
      return UTF8ToString(_kv_web_machine_data_csv());
    };
    // Its values as a data file writes them, one a line in the order of the CSV's rows.
    window.kelvanorPage.machineDataValues = function () {
      return UTF8ToString(_kv_web_machine_data_values()).split('\n').slice(0, -1);
    };
    window.kelvanorPage.linkPart = function () {
      return UTF8ToString(_kv_web_data_link_part());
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

  // What the page's reader made of the page's machine data (page.html: readData): part 0 the
  // message it refused the data with, part 1 the data's title, part 2 the name its messages
  // use; and the data's row of numbers.
  $kvWebDataPart: function (part) {
    var read = window.kelvanorPage.dataRead;
    var text = read ? [read.message, read.title, read.name][part] : undefined;
    return typeof text === 'string' ? text : null;
  },

  kv_web_data_size__deps: ['$kvWebDataPart'],
  kv_web_data_size: function (part) {
    var text = kvWebDataPart(part);
    return text === null ? -1 : lengthBytesUTF8(text);
  },

  kv_web_data_copy__deps: ['$kvWebDataPart'],
  kv_web_data_copy: function (part, buffer, size) {
    stringToUTF8(kvWebDataPart(part), buffer, size);
  },

  kv_web_data_numbers: function (numbers, capacity) {
    var row = window.kelvanorPage.dataRead.numbers;
    HEAPF64.set(row.subarray(0, Math.min(capacity, row.length)), numbers >> 3);
    return row.length;
  },

  // Where the page's machine data came from (page.data.source): 0 'file', 1 'link', 2 'fields'.
  kv_web_data_source: function () {
    var data = window.kelvanorPage.data;
    var source = data ? data.source : '';
    return source === 'link' ? 1 : source === 'fields' ? 2 : 0;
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
