// The pictures the game draws, by the names of their files.
#pragma once

// Numbers the pictures from 0 without gaps, so an id can serve as an array index. IMG_COUNT must
// stay last: EnglishPictures makes its arrays one entry longer and keeps the end caption's second
// twin at that index.
enum Img : int {
    IMG_back_01, IMG_cliff_01, IMG_fall_missile, IMG_fall_zrb, IMG_fall_zrb_mini, IMG_fall_wood,
    IMG_fall_wood_sita, IMG_fall_wood_sita_risu, IMG_fall_wood_ue, IMG_life, IMG_slash,
    IMG_title_back, IMG_title_end, IMG_title_start, IMG_title_zrb, IMG_title_1P, IMG_title_2P,
    IMG_title_P_Back, IMG_title_diff_nomal, IMG_title_diff_hard, IMG_title_diff_back, IMG_ready,
    IMG_ready_go, IMG_result_retry, IMG_result_title, IMG_player_missile, IMG_moji_end,
    IMG_back_cloud_left, IMG_back_cloud_right, IMG_fall_zrb_missile, IMG_fall_zrb_wood,
    IMG_fall_zrb_wood_ue, IMG_fall_zrb_wood_sita, IMG_rank_ka, IMG_rank_ryou, IMG_rank_yu,
    IMG_result_mess, IMG_player_missile_2, IMG_cliff_01_2,
    IMG_COUNT
};
