// The worker side of the sound synthesis (run before its program starts): once the program
// has written the clips, they go to the page as one message, their bytes moved, not copied.
function tickshotPostClips(root, ms) {
  var clips = [];
  var transfer = [];
  function walk(folder) {
    FS.readdir(root + folder).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = folder + '/' + name;
      if (FS.isDir(FS.stat(root + path).mode)) {
        walk(path);
      } else {
        var data = FS.readFile(root + path);
        clips.push({ path: path.substring(1), data: data });
        transfer.push(data.buffer);
      }
    });
  }
  walk('');
  postMessage({ clips: clips, ms: ms }, transfer);
}

function tickshotFailed(text) {
  postMessage({ error: text });
}
