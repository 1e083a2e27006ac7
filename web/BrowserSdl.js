// What the browser's SDL and SDL_mixer leave as stubs that throw or print: the format of the
// open mixer, the volume of a sample (which here scales the channel's volume when the sample
// starts), and a subsystem's shutdown.
// Brelix in a browser, GPL-3.0-or-later.
mergeInto(LibraryManager.library, {
  // Ignored there too, but with a console line each time: the game pad's rescan would
  // print one every few seconds.
  SDL_QuitSubSystem: function(flags) {},

  Mix_QuerySpec__deps: ['$SDL'],
  Mix_QuerySpec: function(frequency, format, channels) {
    if (!SDL.audioContext || !SDL.mixerFrequency)
      return 0;
    if (frequency) {{{ makeSetValue('frequency', 0, 'SDL.mixerFrequency', 'i32') }}};
    if (format) {{{ makeSetValue('format', 0, 'SDL.mixerFormat', 'i16') }}};
    if (channels) {{{ makeSetValue('channels', 0, 'SDL.mixerNumChannels', 'i32') }}};
    return 1;
  },

  Mix_VolumeChunk__deps: ['$SDL'],
  Mix_VolumeChunk: function(id, volume) {
    var info = SDL.audios[id];
    if (!info)
      return -1;
    var before = info.chunkVolume === undefined ? 128 : info.chunkVolume;
    if (volume >= 0)
      info.chunkVolume = Math.min(volume, 128);
    return before;
  },

  Mix_PlayChannelTimed__deps: ['$SDL', 'Mix_PlayChannel'],
  Mix_PlayChannelTimed: function(channel, id, loops, ticks) {
    var info = SDL.audios[id];
    if (channel == -1) {
      for (var i = SDL.channelMinimumNumber; i < SDL.numChannels; i++) {
        if (!SDL.channels[i].audio) {
          channel = i;
          break;
        }
      }
    }
    if (!info || info.chunkVolume === undefined || channel < 0 || !SDL.channels[channel])
      return _Mix_PlayChannel(channel, id, loops);
    var channelInfo = SDL.channels[channel];
    var kept = channelInfo.volume;
    channelInfo.volume = kept * info.chunkVolume / 128;
    var played = _Mix_PlayChannel(channel, id, loops);
    channelInfo.volume = kept;
    return played;
  }
});
