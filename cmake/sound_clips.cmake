# The sound clips the synthesiser renders, by name (<name>.wav); the desktop and the page carry the same set.
set(SKYDUO_SOUND_CLIPS button_click gem gem_tally ball_burst level_won music ball_fall unlock)
