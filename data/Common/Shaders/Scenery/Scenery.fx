// Scenery: a level's ground, track or sky. The vertex grey (red channel) mixes BlackColor to
// WhiteColor; with view depth the colour fades into FarColor, reached at FarDistance. Paused, it
// mixes into the game's PausedFlashColor by its PausedFlash.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float PausedFlash : FLOATBYNAME_PausedFlash = 0;
float4 PausedFlashColor : FLOATFOURBYNAME_PausedFlashColor = {0, 0, 0, 1};
float4 WhiteColor <string UIName = "WhiteColor";> = {0, 0, 0, 1};
float4 BlackColor <string UIName = "BlackColor";> = {0, 0, 0, 1};
float4 FarColor <string UIName = "FarColor";> = {0, 0, 0, 1};
float FarDistance <string UIName = "FarDistance";> = 450;
struct VSIn { float4 Pos : POSITION; float4 Color : COLOR0; };
struct VSOut { float4 Pos : POSITION; float4 Color : COLOR0; };
VSOut VS(VSIn i) {
  VSOut o;
  o.Pos = mul(float4(i.Pos.xyz, 1), WorldViewProj);
  float3 c = lerp(BlackColor.rgb, WhiteColor.rgb, i.Color.r);
  o.Color = float4(lerp(c, FarColor.rgb, saturate(o.Pos.w / FarDistance)), 1);
  return o;
}
float4 PSDefault(float4 c : COLOR0) : COLOR0 { return c; }
float4 PSPaused(float4 c : COLOR0) : COLOR0 { return float4(lerp(c.rgb, PausedFlashColor.rgb, PausedFlash), c.a); }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSDefault(); CullMode = None; } }
technique PausedTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSPaused(); CullMode = None; } }
